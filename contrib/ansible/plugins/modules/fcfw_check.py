#!/usr/bin/python
# -*- coding: utf-8 -*-
from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: fcfw_check
short_description: Check a firmware package on a host before it is used
description:
  - Runs C(fcfwctl check --package PACKAGE --json) on the target and returns
    its findings - the reference file against its schema and against what
    the programs silently ignore, the flash engines, the Emulex kit - and the
    package's signature as the host's keyrings judge it.
  - Fails when any finding is an error (a refused signature is one), so that
    a play stops before a broken or untrusted package reaches a flash.
  - Never changes anything on the target; C(changed) is always false.
attributes:
  diff_mode:
    support: none
    description: Returns no diff; it changes nothing.
  platform:
    support: full
    platforms: posix
    description: Linux hosts with fcfw installed.
version_added: "1.1.0"
author:
  - fcfw developers
options:
  package:
    description:
      - The firmware package folder on the target.
    type: path
    required: true
extends_documentation_fragment:
  - fcfw.firmware.fcfwctl
  - fcfw.firmware.fcfwctl.attributes_read_only
notes:
  - Needs root on the target (use C(become)).
seealso:
  - module: fcfw.firmware.fcfw_plan
  - module: fcfw.firmware.fcfw_update
'''

EXAMPLES = r'''
- name: Stop here when the package is broken or not trusted
  fcfw.firmware.fcfw_check:
    package: /srv/firmware/qlogic-2024.1
  become: true
'''

RETURN = r'''
ok:
  description: Whether no finding is an error.
  returned: when fcfwctl ran
  type: bool
findings:
  description: Each problem found, with its C(file), C(line) (null for none), C(severity) (error or warning) and C(message).
  returned: when fcfwctl ran
  type: list
  elements: dict
signature:
  description:
    - The package's signed list of hashes as the host's keyrings judge it - C(state) (not-verified when no keyring
      is installed, verified, refused), C(fingerprint), C(user_id), C(files), C(file) and C(reason).
  returned: when fcfwctl ran
  type: dict
check:
  description: The whole output of C(fcfwctl check --json).
  returned: when fcfwctl ran
  type: dict
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.fcfw.firmware.plugins.module_utils.fcfw import (
    PACKAGE_ARGUMENT_SPEC, fcfwctl_as_root, run_on_package)

# The options (package, fcfwctl) are the same as fcfw_plan's.
ARGUMENT_SPEC = PACKAGE_ARGUMENT_SPEC


def main():
    module = AnsibleModule(argument_spec=ARGUMENT_SPEC, supports_check_mode=True)
    package = module.params['package']
    fcfwctl = fcfwctl_as_root(module)
    # 0: sound, 1: an error among the findings; anything else fails here.
    rc, check = run_on_package(module, fcfwctl, 'check', package, accept=(0, 1))
    result = dict(changed=False, package=package, ok=check.get('ok') is True,
                  findings=check.get('findings', []), signature=check.get('signature'), check=check)
    errors = [f for f in result['findings'] if isinstance(f, dict) and f.get('severity') == 'error']
    if rc != 0 or not result['ok']:
        result['msg'] = 'package check failed: %s' % '; '.join(
            '%s: %s' % (f.get('file'), f.get('message')) for f in errors) if errors else 'package check failed'
        module.fail_json(**result)
    result['msg'] = 'package ok'
    module.exit_json(**result)


if __name__ == '__main__':
    main()
