#!/usr/bin/env bash
# Prints how many compile jobs to run: the cores this process may use, but no
# more than one per GB of memory (a translation unit takes up to 0.4 GB, 0.7 GB
# in the Windows build). ONDREL_JOBS, when set, is used as it stands.
set -euo pipefail
if [[ -n ${ONDREL_JOBS:-} ]]; then
    echo "$ONDREL_JOBS"
    exit 0
fi
cores=$(nproc)
mem_gb=$(awk '/^MemTotal:/ { print int($2 / 1048576) }' /proc/meminfo 2>/dev/null || echo 1)
jobs=$(( cores < mem_gb ? cores : mem_gb ))
echo $(( jobs < 1 ? 1 : jobs ))
