#!/usr/bin/python
# -*- coding: utf-8 -*-
from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: fcfw_update
short_description: Flash a firmware package onto the Fibre Channel adapters of a host
description:
  - Runs the package's vendor program (C(fcfw), C(fcfw-brocade) or
    C(fcfw-emulex)) in install mode, in the package folder, and reports its
    exit status the Ansible way - 1 (flash succeeded) is C(changed),
    3 (nothing to do) is C(ok), any other status is a failure.
  - Which vendor program runs comes from C(fcfwctl plan) unless I(program)
    names it.
  - The result carries the lines this run added to the component log.
  - Refuses to start, and fails with the reason, while another install run
    holds the flash lock.
  - In check mode it returns the plan (what the run would flash) and changes
    nothing; C(changed) then says whether it would flash.
attributes:
  check_mode:
    support: full
    description: Returns the plan (of I(program) only, when given) and changes nothing; C(changed) says whether the run would flash.
  diff_mode:
    support: full
    description: Per adapter and firmware item, the active version before and the version after the flash (the package version for the items it flashes).
version_added: "1.0.0"
author:
  - fcfw developers
options:
  package:
    description:
      - The firmware package folder on the target; the program runs with it
        as its working directory.
    type: path
    required: true
  program:
    description:
      - Path of the vendor program to run.
      - When not given, each program that C(fcfwctl plan) names for the
        package runs, found in I(programs_dir).
    type: path
  programs_dir:
    description:
      - The folder holding the vendor programs named by the plan.
      - When not given, the first one found in C(/usr/sbin),
        C(/usr/local/sbin) or the C(PATH) of the target.
    type: path
  fcfwctl:
    description:
      - Path of the C(fcfwctl) program on the target, which makes the plan
        (in check mode, and when I(program) is not given).
      - When not given, the first C(fcfwctl) found in C(/usr/sbin),
        C(/usr/local/sbin) or the C(PATH) of the target.
    type: path
  force:
    description:
      - Flash even when no firmware item needs an upgrade (the program's
        C(/f) option).
    type: bool
    default: false
  silent:
    description:
      - Progress goes only to the log, not to standard output (the
        program's C(/s) option).
    type: bool
    default: false
  log_path:
    description:
      - The component log the program appends to; the lines this run adds
        are returned.
    type: path
    default: /var/vbx/Component.log
  lock_path:
    description:
      - The flash lock install runs hold around their flash step; the module
        refuses to start while it is held.
    type: path
    default: /var/vbx/.fcfw-flash.lock
extends_documentation_fragment:
  - fcfw.firmware.fcfwctl.attributes_adapter_hosts
requirements:
  - fcfw (and fcfwctl, unless I(program) is given and neither check nor diff mode is on) on the target
notes:
  - Needs root on the target (use C(become)); fails with a clear message
    otherwise, and when a program is not installed.
  - A flash can take minutes; set the task's C(timeout) only with room to
    spare, since stopping an engine mid-flash can leave an adapter unusable.
seealso:
  - module: fcfw.firmware.fcfw_plan
  - module: fcfw.firmware.fcfw_facts
'''

EXAMPLES = r'''
- name: Flash the package where it carries newer firmware
  fcfw.firmware.fcfw_update:
    package: /srv/firmware/qlogic-2024.1
    silent: true
  become: true
  register: flash

- name: Show what the run logged
  ansible.builtin.debug:
    var: flash.log_lines

- name: Flash again even though the versions match
  fcfw.firmware.fcfw_update:
    package: /srv/firmware/qlogic-2024.1
    program: /usr/sbin/fcfw
    force: true
  become: true

- name: Preview only (the same as running the task with --check)
  fcfw.firmware.fcfw_update:
    package: /srv/firmware/qlogic-2024.1
  check_mode: true
  register: preview
'''

RETURN = r'''
rc:
  description:
    - The exit status of the vendor program (of the last one, when the plan
      named several); negative for a program killed by a signal.
    - 1 flash succeeded, 3 nothing to do, anything else failed.
  returned: when a program ran
  type: int
  sample: 1
runs:
  description: One entry per program run, in order.
  returned: when a program ran
  type: list
  elements: dict
  contains:
    program:
      description: The program that ran.
      type: str
    cmd:
      description: The command line.
      type: list
      elements: str
    rc:
      description: Its exit status.
      type: int
    stdout:
      description: Its standard output.
      type: str
    stderr:
      description: Its standard error.
      type: str
log_lines:
  description: The lines this run added to the component log.
  returned: when a program ran
  type: list
  elements: str
  sample:
    - "Flash complete [1]"
stdout:
  description: The standard output of the programs, one after the other.
  returned: when a program ran
  type: str
stderr:
  description: The standard error of the programs, one after the other.
  returned: when a program ran
  type: str
programs:
  description: The plan's programs (see M(fcfw.firmware.fcfw_plan)).
  returned: when the plan was made
  type: list
  elements: dict
would_flash:
  description: Whether the plan would flash without force.
  returned: when the plan was made
  type: bool
would_flash_forced:
  description: Whether the plan would flash with force.
  returned: when the plan was made
  type: bool
signature:
  description: The package's signature verdict (see M(fcfw.firmware.fcfw_plan)); a package the host's keyrings refuse fails the module before anything runs.
  returned: when the plan was made
  type: dict
plan:
  description: The whole output of C(fcfwctl plan --json).
  returned: when the plan was made
  type: dict
package:
  description: The package folder.
  returned: always
  type: str
'''

import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.fcfw.firmware.plugins.module_utils.fcfw import (
    DEFAULT_LOG_PATH, DEFAULT_LOCK_PATH, find_program, require_root, get_plan,
    lock_holder_check, log_size, log_lines_since)

ARGUMENT_SPEC = dict(
    package=dict(type='path', required=True),
    program=dict(type='path'),
    programs_dir=dict(type='path'),
    fcfwctl=dict(type='path'),
    force=dict(type='bool', default=False),
    silent=dict(type='bool', default=False),
    log_path=dict(type='path', default=DEFAULT_LOG_PATH),
    lock_path=dict(type='path', default=DEFAULT_LOCK_PATH),
)

# The vendor programs a plan may name; anything else is refused rather than
# looked up and run.
VENDOR_PROGRAMS = ('fcfw', 'fcfw-brocade', 'fcfw-emulex')


def describe_status(rc):
    if rc == 1:
        return 'flash succeeded'
    if rc == 3:
        return 'nothing to do'
    if rc < 0:
        return 'killed by signal %d' % -rc
    return 'failed with status %d' % rc


def only_program(plan, program):
    """The plan narrowed to PROGRAM's entries: check mode with program set
    plans what that run would do, not what the whole package would."""
    name = os.path.basename(program)
    programs = [entry for entry in plan['programs'] if entry.get('program') == name]
    return dict(plan, programs=programs,
                would_flash=any(entry.get('would_flash') is True for entry in programs),
                would_flash_forced=any(entry.get('would_flash_forced') is True for entry in programs))


def version_lines(plan, flashed):
    """One line per adapter and item of the plan: the active version, or with
    FLASHED the version after the flash (the package's, for the items a
    program that flashes changes)."""
    lines = []
    for entry in plan['programs']:
        for row in entry.get('devices') or []:
            adapter = row.get('adapter') or {}
            who = '%s (%s)' % (adapter.get('name', row.get('device_id')), adapter.get('node_wwn', '-'))
            for item in row.get('items') or []:
                changes = flashed(entry) and item.get('action') in ('upgrade', 'downgrade', 'rewrite')
                version = item.get('version') if changes else item.get('active_version')
                lines.append('%s %s: %s\n' % (who, item.get('type'), version))
    return ''.join(sorted(lines))


def version_diff(plan, force, ran=None):
    """Before and after per adapter; RAN maps a program to its exit status
    (1 flashed) for a real run, None for the prediction of check mode."""
    def flashed(entry):
        if ran is not None:
            return ran.get(entry.get('program')) == 1
        return entry.get('would_flash_forced' if force else 'would_flash') is True
    return dict(before=version_lines(plan, lambda entry: False), after=version_lines(plan, flashed))


def planned_programs(module, plan):
    names = []
    for entry in plan['programs']:
        name = entry.get('program')
        if name not in VENDOR_PROGRAMS:
            module.fail_json(msg='the plan names an unknown vendor program: %r' % (name,), **plan)
        if name not in names:
            names.append(name)
    if not names:
        module.fail_json(msg='the plan names no vendor program for %s; set program' % module.params['package'],
                         **plan)
    programs_dir = module.params['programs_dir']
    paths = []
    for name in names:
        if programs_dir:
            paths.append(find_program(module, name, os.path.join(programs_dir, name)))
        else:
            paths.append(find_program(module, name))
    return paths


def main():
    module = AnsibleModule(argument_spec=ARGUMENT_SPEC, supports_check_mode=True)
    p = module.params
    package = p['package']
    result = dict(changed=False, package=package)

    if p['program']:
        programs = [find_program(module, os.path.basename(p['program']), p['program'])]
    else:
        programs = None
    need_plan = module.check_mode or module._diff or programs is None
    fcfwctl = find_program(module, 'fcfwctl', p['fcfwctl']) if need_plan else None
    require_root(module)
    if not os.path.isdir(package):
        module.fail_json(msg='the package folder %s does not exist' % package, **result)

    if need_plan:
        result.update(get_plan(module, fcfwctl, package))
        if programs is not None:
            result.update(only_program(result, programs[0]))
    if module.check_mode:
        would = result['would_flash_forced'] if p['force'] else result['would_flash']
        result['changed'] = would
        result['msg'] = 'check mode: the install run would %sflash' % ('' if would else 'not ')
        if module._diff:
            result['diff'] = version_diff(result, p['force'])
        module.exit_json(**result)
    if programs is None:
        programs = planned_programs(module, result)

    args = []
    if p['force']:
        args.append('/f')
    if p['silent']:
        args.append('/s')

    start = log_size(p['log_path'])
    runs = []
    result.update(runs=runs)
    for program in programs:
        busy = lock_holder_check(p['lock_path'])
        if busy:
            result['log_lines'] = log_lines_since(p['log_path'], start)
            module.fail_json(msg='refusing to start %s: %s' % (program, busy), **result)
        cmd = [program] + args
        rc, out, err = module.run_command(cmd, cwd=package, errors='surrogate_then_replace')
        runs.append(dict(program=program, cmd=cmd, rc=rc, stdout=out, stderr=err))
        if rc not in (1, 3):
            break

    result['rc'] = runs[-1]['rc']
    result['stdout'] = ''.join(r['stdout'] for r in runs)
    result['stderr'] = ''.join(r['stderr'] for r in runs)
    result['log_lines'] = log_lines_since(p['log_path'], start)
    result['changed'] = any(r['rc'] == 1 for r in runs)
    if module._diff:
        result['diff'] = version_diff(result, p['force'], dict((os.path.basename(r['program']), r['rc']) for r in runs))
    failed = [r for r in runs if r['rc'] not in (1, 3)]
    result['msg'] = '; '.join('%s: %s' % (os.path.basename(r['program']), describe_status(r['rc'])) for r in runs)
    if failed:
        module.fail_json(**result)
    # Ansible takes a non-zero rc for a failure unless told otherwise.
    module.exit_json(failed=False, **result)


if __name__ == '__main__':
    main()
