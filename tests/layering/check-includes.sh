#!/usr/bin/env bash
# The folders are layers, each including only what lies below it, from the bottom up:
#   platform          (the system interfaces and the shared error types)
#   settings
#   support, crypto
#   engine
#   helperlink
#   ui
#   app               (the composition root)
# A folder may include itself and any folder listed for a lower layer.
set -uo pipefail
src=${1:?usage: check-includes.sh SOURCE_FOLDER}
status=0

# For each folder: the folders it must not include.
declare -A above=(
  [platform]='settings|support|crypto|engine|helperlink|ui|app'
  [settings]='support|crypto|engine|helperlink|ui|app'
  [support]='crypto|engine|helperlink|ui|app'
  [crypto]='support|settings|engine|helperlink|ui|app'
  [engine]='helperlink|ui|app'
  [helperlink]='ui|app'            # the helper link builds on the engine's history
  [ui]='app'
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
