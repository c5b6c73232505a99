#!/usr/bin/env bash
# Boots Debian's own kernel under qemu (software emulation: KVM hangs on these machines) with
# an initramfs built here, and runs a scenario script inside it, in the host's root mounted
# read-only, as root. The scenario gets one argument, the folder WORK_DIR/out, writable and
# at the same path as on the host, holding "params" with the NAME=VALUE pairs given here.
#
#   run_in_vm.sh WORK_DIR SCENARIO [NAME=VALUE...]
#
# Exit status: the scenario's; 1 when the VM did not finish it within VM_TIMEOUT seconds (420
# unless set); 77 when qemu or a kernel with the sound modules is missing (off CI only: with
# CI=true that is a failure, status 1).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work=$1
scenario=$2
shift 2
out=$work/out
started=$SECONDS

missing() {
  if [[ "${CI:-}" == true ]]; then
    echo "FAILED: $* (CI must boot the VM: run scripts/install-deps test)" >&2
    exit 1
  fi
  echo "SKIPPED: $* (scripts/install-deps test installs it)"
  exit 77
}

qemu=$(command -v qemu-system-x86_64) || missing "qemu-system-x86_64 not found"
busybox=$(command -v busybox) || missing "busybox not found"
# The newest of Debian's kernels that has the sound modules the scenarios load.
version=""
for kernel in $(ls -v /boot/vmlinuz-* 2>/dev/null); do
  candidate=${kernel#/boot/vmlinuz-}
  if [[ -r "$kernel" ]] && modprobe -S "$candidate" -n -a snd-virmidi snd-aloop 2>/dev/null; then
    version=$candidate
  fi
done
[[ -n "$version" ]] || missing "no kernel in /boot with its snd-virmidi and snd-aloop modules"
if [[ "$work$scenario" == *[[:space:]]* ]]; then
  echo "FAILED: the kernel command line cannot carry paths with blanks" >&2
  exit 1
fi

# The initramfs: static busybox, /init, and the modules that reach the host's root over 9p.
# The sound modules come from the host's own /lib/modules once that is mounted.
rm -rf "$work"
mkdir -p "$work/initramfs"/{bin,dev,proc,sys,host} "$out"
cp "$busybox" "$work/initramfs/bin/busybox"
install -m 755 "$here/vm_init.sh" "$work/initramfs/init"
modprobe -S "$version" --show-depends -a virtio_pci 9pnet_virtio 9p |
  awk '$1 == "insmod" { print $2 }' | while read -r module; do
  mkdir -p "$work/initramfs$(dirname "$module")"
  cp "$module" "$work/initramfs$module"
done
cp /lib/modules/"$version"/modules.* "$work/initramfs/lib/modules/$version/"
(cd "$work/initramfs" && find . | "$busybox" cpio -o -H newc 2>/dev/null | gzip -1 >"$work/initramfs.gz")
printf '%s\n' "$@" >"$out/params"

echo "VM: kernel $version, initramfs built in $((SECONDS - started)) s; booting"
boot=$SECONDS
# Emulation is several times slower than the host: the time-out leaves room for a slow machine.
set +e
timeout "${VM_TIMEOUT:-420}" "$qemu" -accel tcg,thread=multi -cpu max -m 1536 -smp 2 -nographic -no-reboot \
  -nic none -kernel "/boot/vmlinuz-$version" -initrd "$work/initramfs.gz" \
  -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
  -virtfs local,path="$out",mount_tag=out,security_model=none,multidevs=remap \
  -append "console=ttyS0 quiet panic=-1 melodrome_e2e=$scenario melodrome_e2e_out=$out" \
  </dev/null 2>&1 | tee "$work/console.log"
qemu_status=${PIPESTATUS[0]}
set -e
echo "VM: ran $((SECONDS - boot)) s (qemu status $qemu_status)"

status_line=$(grep -a 'e2e: scenario exit status' "$work/console.log" | tail -1 || true)
if [[ -z "$status_line" ]]; then
  echo "FAILED: the VM did not finish its scenario (see $work/console.log)" >&2
  exit 1
fi
status=${status_line##* }
status=${status//[^0-9]/}
exit "${status:-1}"
