#!/usr/bin/env bash
# The two builds of the browser helper as files: brwhook.dll a 64-bit and brwhook32.dll a 32-bit
# Windows DLL (the 32-bit one cannot be loaded on this machine), each exporting exactly the four
# entry points of an in-process COM server and needing no MinGW runtime DLL.
# Arguments: BRWHOOK_DLL BRWHOOK32_DLL
set -uo pipefail
status=0
fail() { echo "FAIL: $*"; status=1; }

check() {
  local dll=$1 objdump=$2 format=$3
  [[ -f $dll ]] || { fail "$dll is missing"; return; }
  local header exports imports
  header=$($objdump -f "$dll")
  grep -q "file format $format" <<<"$header" || fail "$dll: not $format: $header"
  exports=$($objdump -p "$dll" | awk '/\[Ordinal\/Name Pointer\] Table/{on=1; next} on && /^[ \t]*\[/{print $NF} on && /^$/{on=0}' | sort | tr '\n' ' ')
  [[ $exports == "DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer " ]] ||
    fail "$dll exports: '$exports'"
  imports=$($objdump -p "$dll" | awk '/DLL Name:/{print tolower($3)}' | sort -u | tr '\n' ' ')
  grep -qE "libstdc|libgcc|libwinpthread" <<<"$imports" && fail "$dll needs a MinGW runtime: $imports"
  echo "$dll: $format, exports $exports, imports $imports"
}

check "$1" x86_64-w64-mingw32-objdump pei-x86-64
check "$2" i686-w64-mingw32-objdump pei-i386
exit $status
