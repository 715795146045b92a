# Sourced: the Wine environment for one prefix (argument 1). Quiet, 64-bit, no .NET or sound prompts.
export WINEPREFIX=$1
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree=;winealsa.drv="}
