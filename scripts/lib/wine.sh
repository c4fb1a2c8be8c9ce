# Wine prefix preparation shared by the run and test scripts (sourced).
wine_dir=/usr/lib/wine
export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
# No Mono/Gecko installers and no desktop menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# prepare_prefix DIR: creates the prefix when missing, drops the Z: drive
# (it maps the whole Linux root as a fixed drive, so indexing would walk the
# host) and puts stand-ins for the Windows fonts under their Windows names.
prepare_prefix() {
  export WINEPREFIX=$1
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    "$wine_dir/wine64" wineboot -i </dev/null >/dev/null 2>&1 || true
    "$wine_dir/wineserver" -w
  fi
  rm -f "$WINEPREFIX/dosdevices/z:"
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  local dejavu=/usr/share/fonts/truetype/dejavu nanum=/usr/share/fonts/truetype/nanum
  mkdir -p "$fonts"
  cp "$dejavu/DejaVuSans.ttf" "$fonts/segoeui.ttf"
  cp "$dejavu/DejaVuSans-Bold.ttf" "$fonts/seguisb.ttf"
  cp "$dejavu/DejaVuSans-Bold.ttf" "$fonts/segoeuib.ttf"
  cp "$dejavu/DejaVuSans.ttf" "$fonts/seguisym.ttf"
  cp "$nanum/NanumGothic.ttf" "$fonts/malgun.ttf"
  cp "$nanum/NanumGothicBold.ttf" "$fonts/malgunbd.ttf"
}
