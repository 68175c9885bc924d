#!/usr/bin/env python3
"""The Ansible collection in contrib/ansible over a fleet of simulated hosts.

Each inventory host is a simulated host (sim/run-host) in its own folder; the
host's fcfw, fcfw-brocade, fcfw-emulex and fcfwctl are small wrappers that run
the real programs on that host's file system. Ansible connects locally.

  fleet_test.py --source DIR --fcfwctl PATH --fcfw PATH [--fcfw-brocade PATH] [--fcfw-emulex PATH]
                [--build DIR] [--time N --forks 1,10 --repeat 5]

Without --time it runs the tests; with it, it times the inventory playbook
over N hosts for each number of forks and prints the median.
"""
import argparse
import csv
import fcntl
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SKIP = 77
# The Python that Debian's ansible-core runs on, controller and targets alike.
PYTHON = '/usr/bin/python3'


class Fleet:
    def __init__(self, args, root):
        self.args = args
        self.root = root
        self.source = os.path.abspath(args.source)
        self.collections = os.path.join(root, 'collections')
        self.hosts = {}  # name -> dict(dir, bin, vars)
        dest = os.path.join(self.collections, 'ansible_collections', 'fcfw', 'firmware')
        shutil.copytree(os.path.join(self.source, 'contrib', 'ansible'), dest,
                        ignore=shutil.ignore_patterns('__pycache__', '*.pyc'))
        home = os.path.join(root, 'home')
        os.makedirs(home)
        self.env = dict(os.environ)
        self.env.update({
            'HOME': home,
            'ANSIBLE_CONFIG': os.path.join(root, 'ansible.cfg'),
            'ANSIBLE_COLLECTIONS_PATH': self.collections,
            # Only the collection under test and what ansible-core itself ships.
            'ANSIBLE_COLLECTIONS_SCAN_SYS_PATH': 'false',
            'ANSIBLE_LOCAL_TEMP': os.path.join(root, 'ansible-tmp'),
            'ANSIBLE_NOCOLOR': '1',
            'ANSIBLE_RETRY_FILES_ENABLED': 'false',
            'PYTHONDONTWRITEBYTECODE': '1',
        })
        with open(self.env['ANSIBLE_CONFIG'], 'w') as f:
            f.write('[defaults]\nstdout_callback = default\n[connection]\npipelining = True\n')

    def host_text(self, kind):
        hosts_dir = os.path.join(self.source, 'sim', 'hosts')
        if kind == 'mixed':
            with open(os.path.join(hosts_dir, 'mixed.host')) as f:
                return f.read()
        with open(os.path.join(hosts_dir, 'qlogic-single.host')) as f:
            text = f.read()
        if kind == 'current':    # boot code already at the package's version
            text = text.replace('OptionROMVersion v.2.02 (07/14/2010)', 'OptionROMVersion v.3.28 (02/01/2014)')
        elif kind == 'fail':     # the engine fails: fcfw exits with 7
            text = text.replace('\n  exit 0\n', '\n  exit 2\n')
        assert kind in ('old', 'current', 'fail')
        return text

    def add_host(self, name, kind, group):
        hdir = os.path.join(self.root, 'hosts', name)
        bdir = os.path.join(self.root, 'bin', name)
        os.makedirs(bdir)
        os.makedirs(os.path.dirname(hdir), exist_ok=True)
        host_file = hdir + '.host'
        with open(host_file, 'w') as f:
            f.write(self.host_text(kind))
        run_host = os.path.join(self.source, 'sim', 'run-host')
        subprocess.run([run_host, '--build', self.args.build, '--work', hdir, '--build-only', host_file],
                       check=True)
        programs = {'fcfwctl': self.args.fcfwctl, 'fcfw': self.args.fcfw,
                    'fcfw-brocade': self.args.fcfw_brocade, 'fcfw-emulex': self.args.fcfw_emulex}
        for prog, real in programs.items():
            if not real:
                continue
            wrapper = os.path.join(bdir, prog)
            with open(wrapper, 'w') as f:
                f.write('#!/bin/sh\nexec %s --build %s --work %s %s -- %s "$@"\n'
                        % (run_host, self.args.build, hdir, host_file, real))
            os.chmod(wrapper, 0o755)
        vbx = os.path.join(hdir, 'root', 'var', 'vbx')
        self.hosts[name] = dict(kind=kind, group=group, dir=hdir, vars={
            'fcfwctl_path': os.path.join(bdir, 'fcfwctl'),
            'fcfw_programs_dir': bdir,
            'fcfw_package': os.path.join(hdir, 'package'),
            'fcfw_log_path': os.path.join(vbx, 'Component.log'),
            'fcfw_lock_path': os.path.join(vbx, '.fcfw-flash.lock'),
        })

    def write_inventory(self, extra=None):
        path = os.path.join(self.root, 'inventory.yml')
        groups = {}
        for name, h in self.hosts.items():
            hv = dict(h['vars'])
            hv.update((extra or {}).get(name, {}))
            groups.setdefault(h['group'], {})[name] = hv
        inv = {'all': {'vars': {'ansible_connection': 'local',
                                'ansible_python_interpreter': PYTHON,
                                'fcfw_become': False},
                       'children': {g: {'hosts': hs} for g, hs in groups.items()}}}
        with open(path, 'w') as f:
            json.dump(inv, f, indent=1)   # JSON is YAML
        return path

    def playbook(self, playbook, *args, inventory=None, expect_rc=0):
        cmd = ['ansible-playbook', '-i', inventory or self.write_inventory(), playbook] + list(args)
        p = subprocess.run(cmd, env=self.env, cwd=self.root, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, universal_newlines=True)
        if p.returncode != expect_rc:
            sys.stdout.write(p.stdout)
            fail('%s exited with %d, expected %d' % (' '.join(cmd), p.returncode, expect_rc))
        return p.stdout

    def engine_runs(self, name):
        """The flash engine starts on a host, without the Emulex kit's queries
        (/q), which fcfwctl plan makes too."""
        path = os.path.join(self.hosts[name]['dir'], 'engines.log')
        if not os.path.exists(path):
            return 0
        runs = []
        with open(path) as f:
            for line in f:
                if line.startswith('engine '):
                    runs.append([])
                elif line.startswith('arg ') and runs:
                    runs[-1].append(line[4:].strip())
        return sum(1 for args in runs if args != ['"/q"'])


failures = []


def fail(msg):
    print('FAIL: ' + msg)
    failures.append(msg)


def check(cond, msg):
    if not cond:
        fail(msg)


def playbooks_dir(source):
    return os.path.join(source, 'contrib', 'ansible', 'playbooks')


def test_docs(fleet):
    """ansible-doc renders every module; documented options match the code."""
    mods = sorted(m[:-3] for m in os.listdir(os.path.join(fleet.source, 'contrib', 'ansible', 'plugins', 'modules'))
                  if m.endswith('.py'))
    check(mods == ['fcfw_check', 'fcfw_facts', 'fcfw_plan', 'fcfw_update'], 'modules: %s' % mods)
    p = subprocess.run(['ansible-doc', '-t', 'module'] + ['fcfw.firmware.' + m for m in mods], env=fleet.env,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
    check(p.returncode == 0 and all('> FCFW.FIRMWARE.%s ' % m.upper() in p.stdout for m in mods)
          and p.stdout.count('EXAMPLES:') == len(mods) and p.stdout.count('RETURN VALUES:') == len(mods)
          and '[WARNING]' not in p.stdout and 'ERROR' not in p.stdout,
          'ansible-doc (status %d):\n%s' % (p.returncode, p.stdout))
    # galaxy.yml makes a collection archive.
    src = os.path.join(fleet.collections, 'ansible_collections', 'fcfw', 'firmware')
    p = subprocess.run(['ansible-galaxy', 'collection', 'build', src, '--output-path', fleet.root],
                       env=fleet.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
    check(p.returncode == 0 and os.path.exists(os.path.join(fleet.root, 'fcfw-firmware-1.1.0.tar.gz')),
          'ansible-galaxy collection build:\n' + p.stdout)
    # The documented options are the options the module takes.
    code = r'''
import importlib, sys, yaml
for m in sys.argv[1:]:
    mod = importlib.import_module('ansible_collections.fcfw.firmware.plugins.modules.' + m)
    parsed = yaml.safe_load(mod.DOCUMENTATION)
    doc = dict(parsed.get('options') or {})
    for fragment in parsed.get('extends_documentation_fragment', []):
        # fcfw.firmware.NAME (its DOCUMENTATION) or fcfw.firmware.NAME.SECTION
        name, _, section = fragment.split('.', 2)[2].partition('.')
        shared = importlib.import_module('ansible_collections.fcfw.firmware.plugins.doc_fragments.' + name)
        text = getattr(shared.ModuleDocFragment, section.upper() or 'DOCUMENTATION')
        doc.update(yaml.safe_load(text).get('options') or {})
    for name, spec in mod.ARGUMENT_SPEC.items():
        d = doc.get(name)
        if d is None:
            print('%s: option %s undocumented' % (m, name)); continue
        for key in ('type', 'default', 'required'):
            if d.get(key, {'required': False}.get(key)) != spec.get(key, {'required': False}.get(key)):
                print('%s: option %s: documented %s %r, code %r' % (m, name, key, d.get(key), spec.get(key)))
    for name in set(doc) - set(mod.ARGUMENT_SPEC):
        print('%s: documented option %s does not exist' % (m, name))
'''
    env = dict(fleet.env, PYTHONPATH=fleet.collections)
    p = subprocess.run([PYTHON, '-c', code] + mods, env=env, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, universal_newlines=True)
    check(p.returncode == 0 and p.stdout == '', 'documentation and argument specs:\n' + p.stdout)


def adapters_of(fleet, name):
    """The adapter names of a host, from its description."""
    with open(os.path.join(fleet.hosts[name]['dir'], 'host.host')) as f:
        return sorted(line.split()[1] for line in f if line.startswith('adapter '))


def test_inventory(fleet):
    """The inventory playbook's JSON and CSV reports carry every host's adapters."""
    pb = os.path.join(playbooks_dir(fleet.source), 'inventory.yml')
    report = os.path.join(fleet.root, 'inventory.json')
    fleet.playbook(pb, '-e', 'fcfw_report=' + report)
    with open(report) as f:
        data = json.load(f)['hosts']
    check(sorted(data) == sorted(fleet.hosts), 'inventory report hosts: %s' % sorted(data))
    for name in fleet.hosts:
        entry = data.get(name, {})
        names = sorted(a['name'] for a in entry.get('adapters', []))
        check(entry.get('status') == 'ok' and names == adapters_of(fleet, name),
              'inventory of %s: %s, expected %s' % (name, entry, adapters_of(fleet, name)))
    # No host has flashed yet: the history holds discoveries only.
    check(all(data[name].get('last_update', 'missing') is None for name in fleet.hosts),
          'last_update before any flash: %s' % {n: data[n].get('last_update', 'missing') for n in fleet.hosts})
    old = [a for a in data.get('a-old', {}).get('adapters', [])]
    check(old and old[0].get('boot_code_version', '').find('2.02') >= 0
          and old[0].get('serial_number') == 'RFC0902K33401',
          'a-old adapter: %s' % old)

    # CSV, with one host whose fcfwctl is missing: it is in the report, and the run fails.
    report = os.path.join(fleet.root, 'inventory.csv')
    inv = fleet.write_inventory({'c-current': {'fcfwctl_path': '/nonexistent/fcfwctl'}})
    fleet.playbook(pb, '-e', 'fcfw_report=' + report, inventory=inv, expect_rc=2)
    with open(report, newline='') as f:
        rows = list(csv.DictReader(f))
    for name in fleet.hosts:
        mine = [r for r in rows if r['host'] == name]
        if name == 'c-current':
            check(len(mine) == 1 and mine[0]['status'] == 'failed' and 'not found' in mine[0]['error'],
                  'CSV row of the failed host: %s' % mine)
        else:
            check(sorted(r['name'] for r in mine) == adapters_of(fleet, name)
                  and all(r['status'] == 'ok' and r['library_path'] for r in mine),
                  'CSV rows of %s: %s' % (name, mine))


def test_checks(fleet):
    """Plan, check and diff mode, the package check, the held lock, missing
    programs; nothing is flashed."""
    pb = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'checks.yml')
    lock = fleet.hosts['a-old']['vars']['fcfw_lock_path']
    fd = os.open(lock, os.O_RDWR | os.O_CREAT, 0o600)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX)
        fleet.playbook(pb, inventory=fleet.write_inventory(fleet.check_vars))
    finally:
        os.close(fd)
    for name in fleet.hosts:
        check(fleet.engine_runs(name) == 0, '%s: an engine ran during the checks' % name)


def test_last_update(fleet, expect):
    """After the rolling update the inventory report names each host's last
    flash from the update history: EXPECT maps a host to the flash's exit
    status, or None for a host that flashed nothing."""
    pb = os.path.join(playbooks_dir(fleet.source), 'inventory.yml')
    report = os.path.join(fleet.root, 'inventory-after.json')
    fleet.playbook(pb, '-e', 'fcfw_report=' + report)
    with open(report) as f:
        data = json.load(f)['hosts']
    for name, status in expect.items():
        last = data.get(name, {}).get('last_update', 'missing')
        if status is None:
            check(last is None, '%s: last_update %s, expected none' % (name, last))
            continue
        check(isinstance(last, dict) and last.get('exit_status') == status and last.get('finished') is True
              and last.get('program') == 'fcfw' and last.get('adapters'),
              '%s: last_update %s, expected a finished flash with status %d' % (name, last, status))


def test_not_root(fleet):
    """A module run by a user other than root fails and says why."""
    if os.geteuid() != 0:
        return
    os.chmod(fleet.root, 0o755)
    for d in (fleet.env['HOME'],):
        shutil.chown(d, 'nobody')
    p = subprocess.run(['setpriv', '--reuid=nobody', '--regid=nogroup', '--clear-groups',
                        'ansible', 'localhost', '-m', 'fcfw.firmware.fcfw_facts', '-a', 'fcfwctl=/bin/true'],
                       env=dict(fleet.env, ANSIBLE_LOCAL_TEMP=os.path.join(fleet.env['HOME'], 'tmp'),
                                ANSIBLE_REMOTE_TMP=os.path.join(fleet.env['HOME'], 'rtmp')),
                       cwd=fleet.env['HOME'], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       universal_newlines=True)
    check(p.returncode == 2 and 'fcfw needs root' in p.stdout, 'as nobody:\n' + p.stdout)


def read_results(fleet, results_dir):
    out = {}
    for name in fleet.hosts:
        path = os.path.join(results_dir, name + '.json')
        if os.path.exists(path):
            with open(path) as f:
                out[name] = json.load(f)
    return out


def test_rolling(fleet, serial, max_fail, expect, check_mode=False):
    """A rolling update over the rollout group, one host's engine failing.
    EXPECT: host -> status in its result, or None for a host never reached."""
    pb = os.path.join(playbooks_dir(fleet.source), 'rolling-update.yml')
    results = os.path.join(fleet.root, 'results-%s-%s-%s' % (serial, max_fail, check_mode))
    fleet.playbook(pb, '-e', 'fcfw_hosts=rollout', '-e', 'fcfw_serial=%s' % serial,
                   '-e', 'fcfw_max_fail_percentage=%s' % max_fail, '-e', 'fcfw_results_dir=' + results,
                   '-e', 'fcfw_silent=true', *(['--check'] if check_mode else []),
                   expect_rc=0 if check_mode else 2)
    got = read_results(fleet, results)
    for name, status in expect.items():
        r = got.get(name)
        runs = fleet.engine_runs(name)
        if status is None:
            check(r is None and runs == 0, '%s should not have been reached: %s, %d engine runs' % (name, r, runs))
            continue
        check(r is not None and r['status'] == status, '%s: result %s, expected %s' % (name, r, status))
        if r is None:
            continue
        check(runs == (1 if status in ('flashed', 'failed') else 0), '%s: %d engine runs' % (name, runs))
        if status == 'flashed':
            # The stand-in engine changes no version: the flash is not active yet.
            check(r['rc'] == 1 and 'Flash complete [1]' in r['log_lines'] and r.get('adapters_after')
                  and r.get('versions_active') is False, '%s result: %s' % (name, r))
        if status == 'failed':
            check(r['rc'] == 7 and r['failed_task'] == 'Flash' and 'Flash complete [7]' in r['log_lines']
                  and 'status 7' in r['error'],
                  '%s result: %s' % (name, r))
        if status == 'would-flash':
            check(r['would_flash'] is True and 'rc' not in r and 'adapters_after' not in r,
                  '%s result: %s' % (name, r))
        if status == 'up-to-date':
            check(r['would_flash'] is False and 'rc' not in r, '%s result: %s' % (name, r))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--source', required=True)
    ap.add_argument('--build', default=None)
    ap.add_argument('--fcfw', required=True)
    ap.add_argument('--fcfwctl', required=True)
    ap.add_argument('--fcfw-brocade')
    ap.add_argument('--fcfw-emulex')
    ap.add_argument('--time', type=int, default=0, metavar='HOSTS')
    ap.add_argument('--forks', default='1,10')
    ap.add_argument('--repeat', type=int, default=5)
    # The three parts are independent, each on a fleet of its own, so that
    # ctest runs them side by side.
    ap.add_argument('--part', choices=('all', 'checks', 'rolling', 'stop'), default='all')
    args = ap.parse_args()
    args.build = os.path.abspath(args.build or os.path.join(args.source, 'build', 'default'))

    for tool in ('ansible-playbook', 'ansible-doc'):
        if not shutil.which(tool):
            print('FAIL: %s not found (scripts/setup installs ansible-core)' % tool)
            return 1
    for prog in (args.fcfw, args.fcfwctl, args.fcfw_brocade, args.fcfw_emulex):
        if prog and not os.access(prog, os.X_OK):
            print('FAIL: %s is not built' % prog)
            return 1
    run_host = os.path.join(args.source, 'sim', 'run-host')
    if subprocess.run([run_host, '--build', args.build, '--check']).returncode != 0:
        if os.environ.get('FCFW_REQUIRE_NAMESPACES') == '1':
            print('FAIL: no private namespaces on this machine')
            return 1
        print('SKIP: no private namespaces on this machine')
        return SKIP
    real_vbx_before = os.path.exists('/var/vbx')

    root = tempfile.mkdtemp(prefix='fcfw-ansible-')
    try:
        fleet = Fleet(args, root)
        if args.time:
            return bench(fleet, args)
        # The rollout order: a flash, the failing engine, nothing to do, a flash.
        for name, kind in (('a-old', 'old'), ('b-fail', 'fail'), ('c-current', 'current'), ('d-old', 'old')):
            fleet.add_host(name, kind, 'rollout')
        fleet.add_host('e-mixed', 'mixed', 'others')
        # The mixed host's package carries the engines of all three vendors.
        fleet.check_vars = {n: {'expect': {'old': 'flashed', 'fail': 'failed', 'mixed': 'flashed'}.get(h['kind'], ''),
                                'expect_programs': ['fcfw'] if h['kind'] != 'mixed'
                                else ['fcfw', 'fcfw-brocade', 'fcfw-emulex']}
                            for n, h in fleet.hosts.items()}
        fleet.check_vars['a-old']['lock_held'] = True
        if args.part in ('all', 'checks'):
            test_docs(fleet)
            test_inventory(fleet)
            test_checks(fleet)
            test_not_root(fleet)
        if args.part in ('all', 'rolling'):
            # Two hosts a batch, half of a batch may fail: every host is done.
            test_rolling(fleet, 2, 50, {'a-old': 'flashed', 'b-fail': 'failed', 'c-current': 'up-to-date',
                                        'd-old': 'flashed'})
            test_last_update(fleet, {'a-old': 1, 'b-fail': 7, 'c-current': None})
        if args.part in ('all', 'stop'):
            # A fresh fleet, one host a batch, no failure allowed: the play stops at the failing host.
            fleet2 = Fleet(args, os.path.join(root, 'second'))
            for name, kind in (('a-old', 'old'), ('b-fail', 'fail'), ('c-current', 'current'), ('d-old', 'old')):
                fleet2.add_host(name, kind, 'rollout')
            # Its preview flashes nothing.
            test_rolling(fleet2, 1, 0, {'a-old': 'would-flash', 'b-fail': 'would-flash', 'c-current': 'up-to-date',
                                        'd-old': 'would-flash'}, check_mode=True)
            test_rolling(fleet2, 1, 0, {'a-old': 'flashed', 'b-fail': 'failed', 'c-current': None, 'd-old': None})
    finally:
        if failures:
            print('host folders kept in ' + root)
        else:
            shutil.rmtree(root, ignore_errors=True)
    if not real_vbx_before and os.path.exists('/var/vbx'):
        fail('/var/vbx appeared on the real machine')
    if failures:
        print('%d check(s) failed' % len(failures))
        return 1
    print('all Ansible checks passed')
    return 0


def bench(fleet, args):
    for i in range(args.time):
        fleet.add_host('h%02d' % i, 'old', 'fleet')
    inv = fleet.write_inventory()
    pb = os.path.join(playbooks_dir(fleet.source), 'inventory.yml')
    for forks in [int(f) for f in args.forks.split(',')]:
        times = []
        for _ in range(args.repeat):
            start = time.monotonic()
            fleet.playbook(pb, '-f', str(forks), '-e', 'fcfw_report=' + os.path.join(fleet.root, 'r.json'),
                           inventory=inv)
            times.append(time.monotonic() - start)
        print('%d hosts, forks=%d: median %.2f s (runs: %s)'
              % (args.time, forks, statistics.median(times), ', '.join('%.2f' % t for t in times)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
