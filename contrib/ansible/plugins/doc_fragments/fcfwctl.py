# -*- coding: utf-8 -*-
# The option and requirement of the modules that run fcfwctl and nothing else.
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
