#!/usr/bin/env bash
# The folders are layers: each may include only what lies below it. The composition root (app/)
# and the windows (ui/) sit on top, so no file of a lower folder may include either of them.
set -uo pipefail
src=${1:?usage: check-includes.sh SOURCE_FOLDER}
status=0
for lower in platform settings support crypto engine helperlink; do
  [[ -d $src/$lower ]] || continue
  while IFS= read -r hit; do
    echo "layering: $hit"
    status=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](app|ui)/' "$src/$lower")
done
# The platform layer includes nothing above it except the error types it reports with.
while IFS= read -r hit; do
  echo "layering: $hit"
  status=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](settings|engine|helperlink|crypto)/' "$src/platform")
((status == 0)) && echo "layering: every include points downwards"
exit $status
