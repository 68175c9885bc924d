# -*- coding: utf-8 -*-
# Shared helpers of the fcfw modules: finding the programs, running fcfwctl,
# the opening steps of the modules that run one fcfwctl command on a package,
# the flash lock and the component log.
from __future__ import absolute_import, division, print_function
__metaclass__ = type

import errno
import fcntl
import json
import os

# Where the programs are installed: distribution packages put them in
# /usr/sbin, "cmake --install" in /usr/local/sbin.
SBIN_DIRS = ('/usr/sbin', '/usr/local/sbin')

DEFAULT_LOG_PATH = '/var/vbx/Component.log'
DEFAULT_LOCK_PATH = '/var/vbx/.fcfw-flash.lock'

# The options of the modules that run one fcfwctl command on a package folder
# (fcfw_check, fcfw_plan).
PACKAGE_ARGUMENT_SPEC = dict(
    package=dict(type='path', required=True),
    fcfwctl=dict(type='path'),
)


def find_program(module, name, path=None):
    """The path of NAME: PATH when given (it must be an executable file),
    else the first executable NAME in /usr/sbin, /usr/local/sbin or $PATH.
    Fails the module with a clear message when there is none."""
    if path:
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
        module.fail_json(msg='%s not found or not executable: %s' % (name, path))
    dirs = list(SBIN_DIRS) + [d for d in os.environ.get('PATH', '').split(os.pathsep) if d]
    for d in dirs:
        candidate = os.path.join(d, name)
        if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
            return candidate
    module.fail_json(msg='%s is not installed: not found in %s' % (name, ', '.join(dirs)))


def require_root(module):
    """fcfw reads the adapters and writes /var/vbx only as root."""
    if os.geteuid() != 0:
        module.fail_json(msg='fcfw needs root: run this task with become (user id %d)' % os.geteuid())


def run_fcfwctl_json(module, fcfwctl, args, accept=(0,), cwd=None):
    """Runs fcfwctl ARGS --json and returns (rc, parsed JSON). Fails the
    module when the status is not in ACCEPT or the output is not a JSON
    object."""
    cmd = [fcfwctl] + list(args) + ['--json']
    rc, out, err = module.run_command(cmd, cwd=cwd, errors='surrogate_then_replace')
    if rc not in accept:
        module.fail_json(msg='%s failed with status %d: %s' % (' '.join(cmd), rc, (err or out).strip()),
                         rc=rc, stdout=out, stderr=err, cmd=cmd)
    try:
        data = json.loads(out)
    except ValueError as e:
        data = None
        why = str(e)
    else:
        why = 'not a JSON object'
    if not isinstance(data, dict):
        module.fail_json(msg='%s printed no valid JSON (%s)' % (' '.join(cmd), why),
                         rc=rc, stdout=out, stderr=err, cmd=cmd)
    return rc, data


def fcfwctl_as_root(module):
    """The fcfwctl the module's fcfwctl option names, else the first one
    found. Fails the module when there is none or the task does not run
    as root."""
    fcfwctl = find_program(module, 'fcfwctl', module.params['fcfwctl'])
    require_root(module)
    return fcfwctl


def run_on_package(module, fcfwctl, command, package, accept):
    """Runs fcfwctl COMMAND --package PACKAGE --json and returns (rc, parsed
    JSON). Fails the module when the package folder does not exist, and as
    run_fcfwctl_json does."""
    if not os.path.isdir(package):
        module.fail_json(msg='the package folder %s does not exist' % package)
    return run_fcfwctl_json(module, fcfwctl, [command, '--package', package], accept=accept)


def lock_holder_check(lock_path):
    """None when no install run holds the flash lock, else the reason.
    Opens the lock file read-only and never creates it: a missing file
    means nobody holds the lock. Takes the lock for an instant only."""
    try:
        fd = os.open(lock_path, os.O_RDONLY | getattr(os, 'O_CLOEXEC', 0))
    except OSError as e:
        if e.errno == errno.ENOENT:
            return None
        return 'cannot open the flash lock %s: %s' % (lock_path, e.strerror)
    try:
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except (IOError, OSError) as e:
            if e.errno in (errno.EWOULDBLOCK, errno.EAGAIN, errno.EACCES):
                return 'another flash is running: the flash lock %s is held' % lock_path
            return 'cannot test the flash lock %s: %s' % (lock_path, e.strerror)
        fcntl.flock(fd, fcntl.LOCK_UN)
        return None
    finally:
        os.close(fd)


def log_size(log_path):
    """The size of the component log now (0 when it does not exist)."""
    try:
        return os.stat(log_path).st_size
    except OSError:
        return 0


def log_lines_since(log_path, offset):
    """The lines appended to the log after OFFSET. A log that became shorter
    (rotated) is read from its start."""
    try:
        with open(log_path, 'rb') as f:
            f.seek(0, os.SEEK_END)
            if f.tell() < offset:
                offset = 0
            f.seek(offset)
            data = f.read()
    except (IOError, OSError):
        return []
    return data.decode('utf-8', 'replace').splitlines()


def get_plan(module, fcfwctl, package):
    """Runs fcfwctl plan for PACKAGE; returns the result fields of a plan:
    package, programs, would_flash, would_flash_forced, signature and plan
    (the whole output). A package the host's keyrings refuse fails the
    module with the reason: nothing of it may run."""
    # 0: an install run would flash, 2: nothing would, 1: an error, whose
    # reasons the document's messages give.
    rc, plan = run_on_package(module, fcfwctl, 'plan', package, accept=(0, 1, 2))
    signature = plan.get('signature')
    if isinstance(signature, dict) and signature.get('state') == 'refused':
        module.fail_json(msg='package not trusted: %s: %s' % (signature.get('file'), signature.get('reason')),
                         signature=signature, plan=plan)
    if rc == 1:
        reasons = [m.get('text') for m in plan.get('messages', []) if isinstance(m, dict)]
        module.fail_json(msg='fcfwctl plan failed: %s' % ('; '.join(str(r) for r in reasons) or 'no reason given'),
                         rc=rc, plan=plan)
    programs = plan.get('programs')
    if not isinstance(programs, list) or not all(isinstance(p, dict) for p in programs):
        module.fail_json(msg='fcfwctl plan --json printed no "programs" list', plan=plan)
    return dict(
        package=plan.get('package', package),
        programs=programs,
        would_flash=any(p.get('would_flash') is True for p in programs),
        would_flash_forced=any(p.get('would_flash_forced') is True for p in programs),
        signature=signature,
        plan=plan,
    )
