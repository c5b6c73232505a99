#!/bin/busybox sh
# The first process of the test's virtual machine (busybox, from the initramfs). Mounts the
# host's root read-only and the test's output folder writable over the same path, then runs
# the scenario named on the kernel command line inside the host's root, reports its exit
# status on the console and powers off.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev

arg() {
  for word in $(cat /proc/cmdline); do
    case "$word" in "$1="*) echo "${word#*=}" ;; esac
  done
}
scenario=$(arg melodrome_e2e)
out=$(arg melodrome_e2e_out)

status=99
if modprobe virtio_pci && modprobe 9pnet_virtio && modprobe 9p &&
  mount -t 9p -o trans=virtio,version=9p2000.L,ro hostroot /host &&
  mount -t 9p -o trans=virtio,version=9p2000.L,rw out "/host$out"; then
  mount -t proc proc /host/proc
  mount -t sysfs sys /host/sys
  mount -t devtmpfs dev /host/dev
  mkdir -p /host/dev/shm
  mount -t tmpfs shm /host/dev/shm
  # Writable places of the scenario's own. Not a tmpfs over /tmp: the test's own files may
  # lie there (a clone of the project in /tmp, say), and it would hide them.
  mount -t tmpfs run /host/run
  mkdir -p /host/run/tmp
  echo "e2e: scenario $scenario starts"
  chroot /host /usr/bin/env TMPDIR=/run/tmp /bin/bash "$scenario" "$out"
  status=$?
else
  echo "e2e: the host's root could not be mounted"
fi
echo "e2e: scenario exit status $status"
poweroff -f
