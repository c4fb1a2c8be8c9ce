// Test-only: holds a file open without sharing, as a virus scanner or a sync
// tool does at logon, until its standard input ends or the given time has
// passed. Reports {"held":true} once the file is held and {"released":true}
// after it let go.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

DWORD WINAPI wait_for_end_of_input(void*) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  char buffer[64];
  DWORD got = 0;
  while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hold_file <path> <longest hold in ms>\n");
    return 2;
  }
  const DWORD longest = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
  HANDLE file = CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::printf("{\"held\":false,\"error\":%lu}\n", GetLastError());
    return 1;
  }
  std::printf("{\"held\":true}\n");
  std::fflush(stdout);
  HANDLE reader = CreateThread(nullptr, 0, wait_for_end_of_input, nullptr, 0, nullptr);
  WaitForSingleObject(reader != nullptr ? reader : GetCurrentProcess(), longest);
  CloseHandle(file);
  std::printf("{\"released\":true}\n");
  std::fflush(stdout);
  // The reader may still wait on the input: end without joining it.
  ExitProcess(0);
}
