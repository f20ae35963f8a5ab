#!/usr/bin/env bash
# Tries a commit on a fresh Debian machine: builds a new minimal Debian root with debootstrap
# (from this machine's own apt sources), makes an ordinary user with sudo in it, clones the
# commit into that user's ~/zemlo and runs the README's test command there as that user. It
# keeps nothing: the root, its mounts and its processes are gone when it ends, however it ends.
# Usage: tools/fresh-root.sh [--as-root] [--rev REV] [-- COMMAND...]
#   --as-root  run as root in the fresh root, where sudo is not needed
#   --rev REV  the commit to try (default HEAD of this clone)
#   COMMAND    what to run in the clone (default tools/test.sh)
# Needs root and debootstrap. The work folder is made under TMPDIR (default /tmp).
set -eu -o pipefail

user=tester
codename=bookworm
packages=git,sudo,ca-certificates

# Runs a command with its output kept in a log; the log is shown only when it fails. A failed
# download is tried again a few times, so that a mirror's hiccup does not fail the run.
quiet_retry() {
    local log=$1 tries=$2
    shift 2
    local n
    for ((n = 1; ; n++)); do
        if "$@" >"$log" 2>&1; then
            return 0
        fi
        if [ "$n" -ge "$tries" ]; then
            tail -n 40 "$log" >&2
            return 1
        fi
        echo "fresh-root: attempt $n failed, trying again" >&2
        sleep $((n * 5))
    done
}

# The Debian archives this machine's apt reads for its own release: "URI suite component" lines.
host_archives() {
    # shellcheck disable=SC2016 # apt's own placeholders
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT) $(ARCHITECTURE)' \
        'Created-By: Packages' |
        awk -v c="$codename" -v a="$(dpkg --print-architecture)" \
            '$4 == a && ($2 == c || index($2, c "-") == 1) {print $1, $2, $3}' | sort -u
}

# A new minimal root at $1 from the mirror $2, made afresh by each try.
# shellcheck disable=SC2317 # called through quiet_retry
new_root() {
    rm -rf --one-file-system "$1" && mkdir "$1" &&
        debootstrap --variant=minbase --include="$packages" "$codename" "$1" "$2"
}

# Inside a mount and process namespace of its own: whatever it mounts and starts ends with it.
inside() {
    local work=$1 source=$2 rev=$3 as_root=$4
    shift 4
    local root=$work/root archives mirror
    archives=$(host_archives)
    mirror=$(awk -v c="$codename" '$2 == c {print $1; exit}' <<<"$archives")
    if [ -z "$mirror" ]; then
        echo "fresh-root: this machine's apt sources name no $codename archive" >&2
        return 1
    fi

    local start=$SECONDS
    echo "fresh-root: debootstrap $codename (minbase, $packages) from $mirror"
    mkdir "$root"
    quiet_retry "$work/debootstrap.log" 3 new_root "$root" "$mirror"
    echo "fresh-root: debootstrap took $((SECONDS - start)) s"

    awk '{print "deb", $0}' <<<"$archives" >"$root/etc/apt/sources.list"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n::1\tlocalhost ip6-localhost ip6-loopback\n' \
        "$(hostname)" >"$root/etc/hosts"
    # What the machine's start would have made: the X socket folder of a booted system.
    install -d -m 1777 "$root/tmp/.X11-unix"

    local home=/root
    if [ "$as_root" = no ]; then
        home=/home/$user
        chroot "$root" useradd --create-home --shell /bin/bash --groups sudo "$user"
        echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
        chmod 440 "$root/etc/sudoers.d/$user"
    fi
    git clone --quiet --no-local --no-checkout "$source" "$root$home/zemlo"
    git -C "$root$home/zemlo" checkout --quiet --detach "$rev"
    git -C "$root$home/zemlo" remote remove origin
    if [ "$as_root" = no ]; then
        chroot "$root" chown -R "$user:$user" "$home/zemlo"
    fi

    local command shown
    printf -v command '%q ' "$@"
    shown=$command
    [ ${#shown} -le 80 ] || shown="${shown:0:77}... "
    echo "fresh-root: running ${shown}as $([ "$as_root" = no ] && echo "$user" || echo root) in ~/zemlo"
    # The runtime folder a login would make, as on a machine where the user has logged in.
    local uid
    uid=$(chroot "$root" id -u "$([ "$as_root" = no ] && echo "$user" || echo root)")
    install -d -m 700 "$root/run/user/$uid"
    chroot "$root" chown "$uid:$uid" "/run/user/$uid"
    local login="export XDG_RUNTIME_DIR=/run/user/$uid; cd ~/zemlo && $command"
    local run=(chroot "$root" env -i TERM="${TERM:-dumb}" /bin/bash -lc "$login")
    if [ "$as_root" = no ]; then
        run=(chroot "$root" runuser -l "$user" -c "$login")
    fi
    start=$SECONDS
    local rc=0
    "${run[@]}" </dev/null || rc=$?
    echo "fresh-root: the command took $((SECONDS - start)) s and ended with $rc"
    # Whatever the command left in the temporary folder: a test that does not clean up.
    local left
    left=$(find "$root/tmp" -mindepth 1 -maxdepth 1 ! -name .X11-unix -printf '%f\n')
    if [ -n "$left" ]; then
        echo "fresh-root: left in /tmp: ${left//$'\n'/ }" >&2
        [ "$rc" -ne 0 ] || rc=1
    fi
    return "$rc"
}

if [ "${1-}" = --inside ]; then
    shift
    inside "$@"
    exit
fi

as_root=no
rev=HEAD
while [ $# -gt 0 ]; do
    case $1 in
    --as-root) as_root=yes ;;
    --rev) rev=$2; shift ;;
    --) shift; break ;;
    *) echo "usage: $0 [--as-root] [--rev REV] [-- COMMAND...]" >&2; exit 2 ;;
    esac
    shift
done
[ $# -gt 0 ] || set -- tools/test.sh

if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-root: needs root (debootstrap, chroot and mounts)" >&2
    exit 2
fi
for tool in debootstrap unshare chroot git; do
    if ! command -v "$tool" >/dev/null; then
        echo "fresh-root: $tool is missing (apt-get install debootstrap)" >&2
        exit 2
    fi
done

self=$(readlink -f "$0")
source=$(git -C "$(dirname "$self")/.." rev-parse --show-toplevel)
sha=$(git -C "$source" rev-parse --verify "$rev^{commit}")
work=$(mktemp -d "${TMPDIR:-/tmp}/fresh-root.XXXXXX")
child=

# shellcheck disable=SC2317 # called by the traps
cleanup() {
    trap - EXIT INT TERM
    if [ -n "$child" ]; then
        # Ending the namespace's first process ends every process in it and drops its mounts.
        kill -KILL "$child" 2>/dev/null || true
        wait "$child" 2>/dev/null || true
    fi
    # Wait until no process has its root in the work folder any more.
    local n
    for ((n = 0; n < 100; n++)); do
        local busy=no p
        for p in /proc/[0-9]*; do
            case $(readlink "$p/root" 2>/dev/null) in "$work"/*) busy=yes; break ;; esac
        done
        [ "$busy" = no ] && break
        sleep 0.1
    done
    if grep -q " $work/" /proc/self/mounts; then
        echo "fresh-root: mounts left under $work; leaving it for you to inspect" >&2
        return
    fi
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'echo "fresh-root: interrupted" >&2; exit 130' INT TERM

echo "fresh-root: trying $sha"
start=$SECONDS
unshare --mount --propagation private --pid --fork --kill-child \
    "$self" --inside "$work" "$source" "$sha" "$as_root" "$@" &
child=$!
rc=0
wait "$child" || rc=$?
child=
echo "fresh-root: $((SECONDS - start)) s in all"
exit "$rc"
