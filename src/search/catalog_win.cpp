/*
 * Builds this machine's catalog from the live file system, the process environment and the running
 * module's path.
 */
#include <windows.h>

#include <string>

#include "base/module_path_win.h"
#include "base/wide_win.h"
#include "search/catalog.h"
#include "search/dir_source_win.h"

namespace virtak {

AppCatalog app_catalog() {
  WinDirectorySource source;
  return app_catalog(source, process_env(), from_wide(module_path()));
}

}  // namespace virtak
