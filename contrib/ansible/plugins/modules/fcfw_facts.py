#!/usr/bin/python
# -*- coding: utf-8 -*-
from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: fcfw_facts
short_description: Gather the Fibre Channel adapters of a host as facts
description:
  - Runs C(fcfwctl devices --json) on the target and returns the Fibre Channel
    host bus adapters it finds, with their identity and their boot code and
    firmware versions, as the fact C(fcfw_adapters).
  - Runs C(fcfwctl history --json) and returns the newest runs of the
    vendor programs on the host (what they flashed or discovered, from which
    package, and their result) as the fact C(fcfw_history).
  - Changes nothing on the target.
attributes:
  diff_mode:
    support: none
    description: Returns no diff, since it changes nothing.
version_added: "1.0.0"
author:
  - fcfw developers
options:
  history_limit:
    description:
      - How many of the newest update history entries to return; 0 returns
        none and does not read the history.
    type: int
    default: 5
extends_documentation_fragment:
  - fcfw.firmware.fcfwctl
  - fcfw.firmware.fcfwctl.attributes_read_only
  - fcfw.firmware.fcfwctl.attributes_adapter_hosts
notes:
  - A history that cannot be read (an fcfwctl without the C(history)
    command, a damaged database) gives a warning and no entries; the
    adapters are still returned.
  - Needs root on the target (use C(become)); fails with a clear message
    otherwise, and when fcfwctl is not installed.
  - Supports check mode; it runs the same way, since it changes nothing.
seealso:
  - module: fcfw.firmware.fcfw_plan
  - module: fcfw.firmware.fcfw_update
'''

EXAMPLES = r'''
- name: Gather the FC adapters
  fcfw.firmware.fcfw_facts:
  become: true

- name: Show each adapter's firmware
  ansible.builtin.debug:
    msg: "{{ item.name }}: {{ item.model }} firmware {{ item.firmware_version }}"
  loop: "{{ ansible_facts.fcfw_adapters }}"

- name: Use an fcfwctl outside the usual folders
  fcfw.firmware.fcfw_facts:
    fcfwctl: /opt/fcfw/sbin/fcfwctl
'''

RETURN = r'''
ansible_facts:
  description: The facts this module sets.
  returned: success
  type: dict
  contains:
    fcfw_adapters:
      description:
        - The adapters, in the order fcfwctl lists them, each as
          C(fcfwctl devices --json) reports it.
      type: list
      elements: dict
      sample:
        - name: qlogic-qle2562-0
          manufacturer: QLogic Corporation
          model: QLE2562
          serial_number: RFC0902K33401
          node_wwn: "20:00:00:1B:32:8A:5C:10"
          port_wwns:
            - "21:00:00:1B:32:8A:5C:10"
          device_id: 1077.2532.1077.015d
          driver_version: 8.03.07.03.06.1-k
          firmware_version: 5.03.02 (96)
          boot_code_version: v.2.02 (07/14/2010)
          identity_source: serving-library
          library:
            name: qlogic
            path: /usr/lib/libqlsdm.so
    fcfw_history:
      description:
        - The newest entries of the update history, newest first, each as
          C(fcfwctl history --json) reports it (program, package, started,
          ended, finished, exit_status, engine, adapters with their versions).
      type: list
      elements: dict
adapters:
  description: The same list as the fact C(fcfw_adapters).
  returned: success
  type: list
  elements: dict
fcfwctl:
  description: The fcfwctl program that ran.
  returned: success
  type: str
  sample: /usr/sbin/fcfwctl
'''

import json

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.fcfw.firmware.plugins.module_utils.fcfw import (
    find_program, require_root, run_fcfwctl_json)

ARGUMENT_SPEC = dict(
    fcfwctl=dict(type='path'),
    history_limit=dict(type='int', default=5),
)


def read_history(module, fcfwctl, limit):
    """The newest LIMIT entries; none, with a warning, when the history
    cannot be read: the adapters matter more."""
    if limit <= 0:
        return []
    rc, out, err = module.run_command([fcfwctl, 'history', '--limit', str(limit), '--json'],
                                      errors='surrogate_then_replace')
    try:
        entries = json.loads(out).get('entries') if rc == 0 else None
    except (ValueError, AttributeError):
        entries = None
    if not isinstance(entries, list):
        module.warn('the update history was not read: %s' % ((err or '').strip() or 'fcfwctl status %d' % rc))
        return []
    return entries


def main():
    module = AnsibleModule(argument_spec=ARGUMENT_SPEC, supports_check_mode=True)
    fcfwctl = find_program(module, 'fcfwctl', module.params['fcfwctl'])
    require_root(module)
    rc, data = run_fcfwctl_json(module, fcfwctl, ['devices'])
    adapters = data.get('adapters')
    if not isinstance(adapters, list):
        module.fail_json(msg='fcfwctl devices --json printed no "adapters" list', fcfwctl=fcfwctl)
    history = read_history(module, fcfwctl, module.params['history_limit'])
    module.exit_json(changed=False, adapters=adapters, fcfwctl=fcfwctl,
                     ansible_facts=dict(fcfw_adapters=adapters, fcfw_history=history))


if __name__ == '__main__':
    main()
