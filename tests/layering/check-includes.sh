#!/usr/bin/env bash
# The folders are layers, each including only what lies below it, from the bottom up:
#   platform          (the system interfaces and the shared error types)
#   settings
#   support, crypto
#   engine
#   helperlink
#   ui
#   app               (the composition root)
# browserhelper (brwhook.dll, loaded by the browser) stands beside them: it builds on platform,
# settings and support only, and nothing of the program includes it.
# A folder may include itself and any folder listed for a lower layer.
set -uo pipefail
src=${1:?usage: check-includes.sh SOURCE_FOLDER}
status=0

# For each folder: the folders it must not include.
declare -A above=(
  [platform]='settings|support|crypto|engine|helperlink|ui|app|browserhelper'
  [settings]='support|crypto|engine|helperlink|ui|app|browserhelper'
  [support]='crypto|engine|helperlink|ui|app|browserhelper'
  [crypto]='support|settings|engine|helperlink|ui|app|browserhelper'
  [engine]='helperlink|ui|app|browserhelper'
  [helperlink]='ui|app|browserhelper'            # the helper link builds on the engine's history
  [ui]='app|browserhelper'
  [app]='browserhelper'
  [browserhelper]='crypto|engine|helperlink|ui|app'
)
for folder in "${!above[@]}"; do
  [[ -d $src/$folder ]] || continue
  while IFS= read -r hit; do
    echo "layering: $hit"
    status=1
  done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"](${above[$folder]})/" "$src/$folder")
done
((status == 0)) && echo "layering: every include points downwards"
exit $status
