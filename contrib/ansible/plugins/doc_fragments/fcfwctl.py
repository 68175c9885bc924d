# -*- coding: utf-8 -*-
# The option and requirement of the modules that run fcfwctl and nothing else
# (DOCUMENTATION), and the attributes the modules share (ATTRIBUTES_*); each
# module documents the attributes it does not share itself.
from __future__ import absolute_import, division, print_function
__metaclass__ = type


class ModuleDocFragment(object):
    DOCUMENTATION = r'''
options:
  fcfwctl:
    description:
      - Path of the C(fcfwctl) program on the target.
      - When not given, the first C(fcfwctl) found in C(/usr/sbin),
        C(/usr/local/sbin) or the C(PATH) of the target.
    type: path
requirements:
  - fcfwctl (installed with fcfw) on the target
'''

    # The modules that change nothing (fcfw_check, fcfw_facts, fcfw_plan).
    ATTRIBUTES_READ_ONLY = r'''
attributes:
  check_mode:
    support: full
    description: Runs the same way in check mode, since it changes nothing.
'''

    # The modules that read the adapters (fcfw_facts, fcfw_plan, fcfw_update).
    ATTRIBUTES_ADAPTER_HOSTS = r'''
attributes:
  platform:
    support: full
    platforms: posix
    description: Linux hosts with Fibre Channel adapters and fcfw installed.
'''
