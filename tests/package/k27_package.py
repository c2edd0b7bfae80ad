#!/usr/bin/python3
"""The Debian package, built from this build tree with cpack.

check:   the package passes lintian, desktop-file-validate and appstreamcli validate; its desktop
         entry starts what the package holds; its icons are the sizes they claim; its dependencies
         were computed; the bash completion offers every option the tools' help names.
install: installs the package with apt-get, runs K27 from the menu's entry as an ordinary user made
         for the test (a folder set in the options dialog, closed with はい, kept at the next start),
         then purges the package and removes the user, also when a step fails. Needs root.

Exit 0 pass, 1 fail, 77 skipped (with the reason).
"""

import argparse
import fcntl
import os
import pwd
import re
import secrets
import shutil
import signal
import struct
import subprocess
import sys
import time
from pathlib import Path

SKIP = 77
HERE = Path(__file__).resolve().parent
E2E = HERE.parent / "e2e" / "k27_e2e.py"


class Failure(Exception):
    pass


def log(text):
    print(text, flush=True)


def run(args, timeout=120, check=True, **kw):
    try:
        r = subprocess.run(args, capture_output=True, text=True, timeout=timeout, **kw)
    except subprocess.TimeoutExpired:
        raise Failure(f"{' '.join(map(str, args))} did not finish in {timeout}s")
    if check and r.returncode != 0:
        raise Failure(f"{' '.join(map(str, args))} ended {r.returncode}:\n{r.stdout}{r.stderr}")
    return r


def skip(reason):
    print(f"skipped: {reason}")
    sys.exit(SKIP)


def build_package(args, out):
    """cpack of this build tree into `out`; returns the .deb."""
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    r = run([args.cpack, "-G", "DEB", "--config", str(Path(args.build_dir) / "CPackConfig.cmake"),
             "-B", str(out)], timeout=300)
    (out / "cpack.log").write_text(r.stdout + r.stderr)
    debs = list(out.glob("k27_*.deb"))
    if len(debs) != 1:
        raise Failure(f"cpack made {[d.name for d in debs]}")
    return debs[0]


# ---------------------------------------------------------------------------------------------
# check

def png_size(path):
    data = path.read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path} is not a PNG")
    return struct.unpack(">II", data[16:24])


def desktop_entry(path):
    return dict(line.split("=", 1) for line in path.read_text(encoding="utf-8").splitlines()
                if "=" in line and not line.startswith("#"))


def completions(root, tool, words):
    """What bash completion offers for the command line `words` (the last one being completed)."""
    script = f"""
        source /usr/share/bash-completion/bash_completion
        source {root}/usr/share/bash-completion/completions/{tool}
        COMP_WORDS=({' '.join(map(repr, words))}); COMP_CWORD={len(words) - 1}
        COMP_LINE="${{COMP_WORDS[*]}}"; COMP_POINT=${{#COMP_LINE}}
        $(complete -p {tool} | sed 's/.*-F \\([^ ]*\\) .*/\\1/') {tool} "${{COMP_WORDS[-1]}}" "${{COMP_WORDS[-2]}}"
        printf '%s\\n' "${{COMPREPLY[@]}}"
    """
    return set(run(["bash", "-c", script]).stdout.split())


def options_in_help(tool, command):
    """The options the tool's usage names for one command: its line and the lines continuing it."""
    text, current = "", None
    for line in run([tool, "--help"]).stdout.splitlines():
        m = re.match(r"\s+k27-\S+ (\S+)", line)
        if m:
            current = m.group(1)
        elif not re.match(r"\s+\[", line):
            current = None
        if current == command:
            text += line
    return set(re.findall(r"(--[a-z][a-z-]*|-o\b)", text))


def check(args):
    missing = [t for t in ("lintian", "desktop-file-validate", "appstreamcli") if shutil.which(t) is None]
    if missing or not Path("/usr/share/bash-completion/bash_completion").exists():
        skip("missing " + ", ".join(missing or ["bash-completion"]) + " (bash scripts/install-deps.sh)")
    out = Path(args.out)
    deb = build_package(args, out)

    r = run(["lintian", "--fail-on", "error,warning", "--info", str(deb)], check=False, timeout=300)
    (out / "lintian.log").write_text(r.stdout + r.stderr)
    if r.returncode != 0:
        raise Failure(f"lintian:\n{r.stdout}{r.stderr}")
    log(f"lintian: no errors or warnings ({len(r.stdout.splitlines())} notes)")

    root = out / "root"
    run(["dpkg-deb", "-x", str(deb), str(root)])
    entry_file = root / "usr/share/applications/k27.desktop"
    run(["desktop-file-validate", str(entry_file)])
    metainfo = list((root / "usr/share/metainfo").glob("*.metainfo.xml"))
    if len(metainfo) != 1:
        raise Failure(f"metainfo files: {metainfo}")
    run(["appstreamcli", "validate", "--no-net", str(metainfo[0])])
    log("desktop-file-validate and appstreamcli validate pass")

    # The entry must start the packaged program in the packaged demo folder, by absolute paths.
    entry = desktop_entry(entry_file)
    exe = root / entry["Exec"].strip('"').lstrip("/")
    if not (exe.is_symlink() and exe.resolve() == (root / "usr/lib/k27/K27").resolve()):
        raise Failure(f"the entry's Exec {entry['Exec']} does not lead to /usr/lib/k27/K27")
    if not (root / entry["Path"].lstrip("/") / "12.hy3").is_file():
        raise Failure(f"the entry's Path {entry['Path']} holds no demo route")
    for module in ("libk27_media.so", "libk27_barcodes.so"):
        if not (root / "usr/lib/k27" / module).is_file():
            raise Failure(f"the module {module} is not beside the program")
    for size in (48, 256):
        icon = root / f"usr/share/icons/hicolor/{size}x{size}/apps/{entry['Icon']}.png"
        if png_size(icon) != (size, size):
            raise Failure(f"{icon.name} in {size}x{size} is {png_size(icon)}")

    depends = run(["dpkg-deb", "-f", str(deb), "Depends"]).stdout
    for want in ("libqt6core6", "libsdl2", "open-jtalk", "hts-voice-", "fonts-ipafont-gothic", "soundfont",
                 "libfluidsynth", "libsndfile"):
        if want not in depends:
            raise Failure(f"Depends lacks {want}: {depends}")
    log("the entry, the module, the icons and the dependencies are as they should be")

    bin_dir = root / "usr/bin"
    for tool, command in (("k27-fare", "from-gtfs"), ("k27-fare", "gtfs-list"), ("k27-fare", "dump"),
                          ("k27-ticket", "render")):
        want = options_in_help(bin_dir / tool, command)
        offered = completions(root, tool, [tool, command, "x", "-"])
        if not want or want - offered:
            raise Failure(f"{tool} {command}: completion offers {sorted(offered)}, help names {sorted(want)}")
    for tool in ("k27-fare", "k27-ticket"):
        usage = run([bin_dir / tool, "--help"]).stdout
        want = set(re.findall(rf"^\s+{tool} ([a-z][a-z-]*)", usage, re.M))
        offered = completions(root, tool, [tool, ""])
        if not want or want - offered:
            raise Failure(f"{tool}: completion offers the commands {sorted(offered)}, help names {sorted(want)}")
    if (bin_dir / "k27-ctl").exists():
        listed = run([bin_dir / "k27-ctl", "--help"]).stdout.split("Commands:")[1].split("Options:")[0]
        want = {line.split()[0] for line in listed.splitlines() if line.strip()}
        offered = completions(root, "k27-ctl", ["k27-ctl", ""])
        if not want or want - offered:
            raise Failure(f"k27-ctl: completion offers {sorted(offered)}, help names {sorted(want)}")
    log("bash completion offers every command and option of the tools' help")


# ---------------------------------------------------------------------------------------------
# install

def installed(package):
    r = run(["dpkg-query", "-W", "-f=${Status}", package], check=False)
    return "install ok installed" in r.stdout


def apt(*words, cwd=None):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    return run(["apt-get", "-y", "-q", "-o", "DPkg::Lock::Timeout=120", *words], timeout=300, env=env, cwd=cwd)


def install(args):
    if os.geteuid() != 0:
        skip("installs a package and adds a user: needs root")
    missing = [t for t in ("apt-get", "dpkg", "useradd", "userdel", "runuser") if shutil.which(t) is None]
    if missing:
        skip("no " + ", ".join(missing))
    # One package test on the machine at a time: it installs into /usr.
    lock = open(Path("/run/lock" if os.path.isdir("/run/lock") else "/tmp") / "k27-package-test.lock", "w")
    fcntl.flock(lock, fcntl.LOCK_EX)
    if installed("k27"):
        skip("a k27 package is installed on this machine already; the test would replace it")

    out = Path(args.out)
    deb = build_package(args, out)
    user = f"k27t{secrets.token_hex(4)}"
    session = None
    try:
        r = apt("install", "--no-install-recommends", f"./{deb.name}", cwd=out)
        (out / "apt-install.log").write_text(r.stdout + r.stderr)
        log(f"installed {deb.name}")
        if not os.path.islink("/usr/bin/K27"):
            raise Failure("/usr/bin/K27 is not installed")

        # Root may write into /usr/lib/k27 but keeps its settings in its own folder like anyone.
        root_home = out / "root-home"
        root_home.mkdir(exist_ok=True)
        usage = run(["/usr/bin/K27", "--help"], env={"HOME": str(root_home), "PATH": "/usr/bin:/bin",
                                                     "LANG": "C.UTF-8"}).stdout
        if str(root_home / ".config/k27/K27.in4") not in usage:
            raise Failure(f"K27 --help as root names another settings file:\n{usage}")

        run(["useradd", "--create-home", "--shell", "/bin/bash", user])
        home = Path(pwd.getpwnam(user).pw_dir)
        work = home / "test"
        work.mkdir()
        for f in (E2E, HERE / "k27_package_user.py"):
            shutil.copy(f, work)
        run(["chown", "-R", f"{user}:{user}", str(work)])
        log(f"user {user} made")
        # The user's own session: nothing of root's environment but the locale.
        env = {"HOME": str(home), "USER": user, "LOGNAME": user, "PATH": "/usr/bin:/bin",
               "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "SHELL": "/bin/bash"}
        with open(out / "user.log", "w") as user_log:
            session = subprocess.Popen([shutil.which("runuser"), "-u", user, "--", "/usr/bin/python3",
                                        str(work / "k27_package_user.py"), "--out", str(work / "output")],
                                       env=env, cwd=home, stdout=user_log, stderr=subprocess.STDOUT,
                                       start_new_session=True)
            try:
                code = session.wait(timeout=args.time_limit)
            except subprocess.TimeoutExpired:
                raise Failure(f"the user's run took longer than {args.time_limit}s")
            finally:
                print((out / "user.log").read_text(), end="")
        if code != 0:
            raise Failure(f"the run as {user} ended {code}")
    finally:
        if session is not None and session.poll() is None:
            os.killpg(session.pid, signal.SIGKILL)
            session.wait()
        problems = cleanup(user, out)
    # Reached only when the run passed: a failed run's own reason is not to be hidden by these.
    if problems:
        raise Failure("; ".join(problems))


def cleanup(user, out):
    """Removes the package and the user, whatever happened before; returns what could not be undone."""
    problems = []
    try:
        uid = pwd.getpwnam(user).pw_uid
    except KeyError:
        uid = None
    if uid is not None:
        # Every process of the user was started by this test (the user was made for it).
        for pid in (int(p) for p in os.listdir("/proc") if p.isdigit()):
            try:
                if os.stat(f"/proc/{pid}").st_uid == uid:
                    os.kill(pid, signal.SIGKILL)
            except (FileNotFoundError, ProcessLookupError):
                pass
        home = Path(pwd.getpwnam(user).pw_dir)
        if (home / "test/output").is_dir():
            shutil.copytree(home / "test/output", out / "user-output", dirs_exist_ok=True)
        deadline = time.monotonic() + 10
        while True:
            r = run(["userdel", "--remove", user], check=False)
            if r.returncode in (0, 12) or time.monotonic() > deadline:  # 12: home not removed
                break
            time.sleep(0.2)  # the killed processes may not have gone yet
        if r.returncode != 0:
            problems.append(f"userdel: {r.stderr.strip()}")
    if installed("k27"):
        try:
            r = apt("purge", "k27")
            (out / "apt-purge.log").write_text(r.stdout + r.stderr)
        except Failure as e:
            problems.append(str(e))
    left = [p for p in ("/usr/lib/k27", "/usr/share/k27", "/usr/bin/K27", "/usr/share/doc/k27") if
            os.path.lexists(p)]
    if left:
        problems.append(f"left after purge: {left}")
    log("; ".join(problems) if problems else f"package purged, user {user} removed")
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("mode", choices=("check", "install"))
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cpack", default="cpack")
    ap.add_argument("--time-limit", type=int, default=240)
    args = ap.parse_args()
    def terminated(*_):
        raise Failure("terminated")
    # ctest's timeout: the finally blocks still remove the package and the user.
    signal.signal(signal.SIGTERM, terminated)
    try:
        (check if args.mode == "check" else install)(args)
    except Failure as e:
        log(f"FAILED: {e}")
        return 1
    log("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
