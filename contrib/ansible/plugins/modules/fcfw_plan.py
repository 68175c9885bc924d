#!/usr/bin/python
# -*- coding: utf-8 -*-
from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: fcfw_plan
short_description: Show what a firmware package would flash on a host
description:
  - Runs C(fcfwctl plan --package PACKAGE --json) on the target and returns
    the plan - for each vendor program of the package, the adapters it would
    update, item by item, and whether an install run would flash with and
    without force.
  - Never changes anything on the target; C(changed) is always false.
attributes:
  diff_mode:
    support: none
    description: Returns no diff; the plan itself says what would change.
version_added: "1.0.0"
author:
  - fcfw developers
options:
  package:
    description:
      - The firmware package folder on the target (the folder holding
        C(reference.xml) and the vendor's flash engine).
    type: path
    required: true
extends_documentation_fragment:
  - fcfw.firmware.fcfwctl
  - fcfw.firmware.fcfwctl.attributes_read_only
  - fcfw.firmware.fcfwctl.attributes_adapter_hosts
notes:
  - Needs root on the target (use C(become)); fails with a clear message
    otherwise, and when fcfwctl is not installed or the package folder does
    not exist.
  - Supports check mode; it runs the same way, since it changes nothing.
seealso:
  - module: fcfw.firmware.fcfw_update
  - module: fcfw.firmware.fcfw_facts
'''

EXAMPLES = r'''
- name: What would the package flash?
  fcfw.firmware.fcfw_plan:
    package: /srv/firmware/qlogic-2024.1
  become: true
  register: plan

- name: Report the hosts that need a flash
  ansible.builtin.debug:
    msg: "{{ inventory_hostname }} would flash with {{ plan.programs | selectattr('would_flash') | map(attribute='program') | list }}"
  when: plan.would_flash
'''

RETURN = r'''
package:
  description: The package folder, as an absolute path.
  returned: success
  type: str
  sample: /srv/firmware/qlogic-2024.1
programs:
  description: One entry per vendor program of the package, as C(fcfwctl plan --json) reports it.
  returned: success
  type: list
  elements: dict
  contains:
    program:
      description: The vendor program an install run uses (C(fcfw), C(fcfw-brocade) or C(fcfw-emulex)).
      type: str
    vendor:
      description: The adapter vendor.
      type: str
    would_flash:
      description: Whether an install run without force would flash.
      type: bool
    would_flash_forced:
      description: Whether an install run with force would flash.
      type: bool
    engine_command:
      description: The flash engine command the install run would start.
      type: str
    devices:
      description: The adapters by PCI device ID, each with its C(adapter) (name, serial_number, node_wwn, port_wwns, pci_location - the keys of M(fcfw.firmware.fcfw_facts); null when the program cannot tell which adapter) and its C(items) (type, firmware_id, version, active_version, action).
      type: list
      elements: dict
would_flash:
  description: Whether any program would flash without force.
  returned: success
  type: bool
would_flash_forced:
  description: Whether any program would flash with force.
  returned: success
  type: bool
signature:
  description:
    - The package's signature as the host's keyrings in C(/etc/fcfw/trusted.gpg.d) judge it,
      as C(fcfwctl plan --json) reports it - C(state) (C(not-verified) when no keyring is installed,
      C(verified)), C(fingerprint) and C(user_id) of the signer, C(files) verified.
    - A refused package fails the module with the file and the reason in C(msg) and this in the result.
  returned: success
  type: dict
  sample: {"state": "verified", "fingerprint": "C41271F48802D6CD1F7A004AFB18DF1FE0BC7C90", "user_id": "Firmware Team <firmware@example.org>", "files": ["qvqlafwupdate", "reference.xml"], "file": null, "reason": null}
ansible_facts:
  description: Facts set for the host.
  returned: success
  type: dict
  contains:
    fcfw_package_signature:
      description: The same as C(signature).
      type: dict
plan:
  description: The whole output of C(fcfwctl plan --json).
  returned: success
  type: dict
fcfwctl:
  description: The fcfwctl program that ran.
  returned: success
  type: str
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.fcfw.firmware.plugins.module_utils.fcfw import (
    PACKAGE_ARGUMENT_SPEC, fcfwctl_as_root, get_plan)

# The options (package, fcfwctl) are the same as fcfw_check's.
ARGUMENT_SPEC = PACKAGE_ARGUMENT_SPEC


def main():
    module = AnsibleModule(argument_spec=ARGUMENT_SPEC, supports_check_mode=True)
    fcfwctl = fcfwctl_as_root(module)
    result = get_plan(module, fcfwctl, module.params['package'])
    module.exit_json(changed=False, fcfwctl=fcfwctl, ansible_facts=dict(fcfw_package_signature=result['signature']),
                     **result)


if __name__ == '__main__':
    main()
