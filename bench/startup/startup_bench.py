#!/usr/bin/env python3
"""The start-up benchmark: how long `labelhost` takes before the first label.

Times, with hyperfine, four commands of one or two builds side by side in one
run, so that the machine's speed cancels out:

  help          `labelhost --help`: process start and dynamic linking only
  devices       `labelhost devices`: the plug-in loaded, its device registry
                and the host's settings file, no Qt application
  check         `labelhost check` of the job: one Qt application (offscreen
                platform, fontconfig) and the template, no plug-in
  print-pdf, no cupsd
                a one-record job into a PDF file (the built-in PDF printer)
                with no scheduler to ask
  print-pdf     the same with the private scheduler of --queues queues
  print-queue   the same job on a named queue of that scheduler
(the scheduler is skipped when no private cupsd can run: it needs root and
/usr/sbin/cupsd). The differences between the rows give the parts: process
start (help), the plug-in (devices - help), a Qt application (check - help),
what CUPS costs a PDF job (print-pdf - print-pdf, no cupsd).

    startup_bench.py BUILD_DIR [--reference DIR] [--queues N] [--runs N]

--reference DIR: a folder holding the `labelhost` and `labelplu.plu` to
compare with (a copy of an older build's bin/); every command then runs for
both and the table gives reference / current. Every timed job's output is
checked after its runs (one page in the PDF; the queue's file device received
a PDF). Results go to standard output and BUILD_DIR/bench-startup/results.md.
"""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TEMPLATE = os.path.join(ROOT, "samples", "templates", "price_tag.lb3")
GOODS = os.path.join(ROOT, "samples", "data", "goods.csv")
CUPSD = "/usr/sbin/cupsd"

# A label printer's PPD that passes Qt's PDF through to a file device.
PPD = """*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "LPBENCH.PPD"
*Manufacturer: "labelplu"
*Product: "(labelplu bench)"
*ModelName: "labelplu bench label printer"
*ShortNickName: "labelplu bench"
*NickName: "labelplu bench label printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsVersion: 2.4
*cupsManualCopies: True
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: w164h113
*PageSize w164h113/58 x 40 mm: "<</PageSize[164 113]>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: w164h113
*ImageableArea w164h113/58 x 40 mm: "0 0 164 113"
*ImageableArea A4/A4: "18 36 577 806"
*DefaultPaperDimension: w164h113
*PaperDimension w164h113/58 x 40 mm: "164 113"
*PaperDimension A4/A4: "595 842"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 10 AnySetup *Resolution
*DefaultResolution: 203dpi
*Resolution 203dpi/203 dpi: "<</HWResolution[203 203]>>setpagedevice"
*CloseUI: *Resolution
"""


class PrivateCups:
    """cupsd in a folder of its own, reached through a socket there."""

    def __init__(self, work, queues):
        self.dir = tempfile.mkdtemp(prefix="lp-bench-cups-", dir="/tmp")
        os.chmod(self.dir, 0o755)
        for sub in ("spool/tmp", "cache", "state", "out"):
            os.makedirs(os.path.join(self.dir, sub), exist_ok=True)
        os.chmod(os.path.join(self.dir, "out"), 0o777)
        self.socket = os.path.join(self.dir, "cups.sock")
        d = self.dir
        with open(os.path.join(d, "cupsd.conf"), "w") as f:
            f.write(f"Listen {self.socket}\nBrowsing No\nWebInterface No\nLogLevel warn\n"
                    "<Location />\n  Order allow,deny\n  Allow localhost\n</Location>\n"
                    "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                    "</Policy>\n")
        with open(os.path.join(d, "cups-files.conf"), "w") as f:
            f.write(f"FileDevice Yes\nSystemGroup root lpadmin\nServerRoot {d}\n"
                    f"AccessLog {d}/access_log\nErrorLog {d}/error_log\nPageLog {d}/page_log\n"
                    f"RequestRoot {d}/spool\nTempDir {d}/spool/tmp\nCacheDir {d}/cache\n"
                    f"StateDir {d}/state\n")
        ppd = os.path.join(d, "bench.ppd")
        with open(ppd, "w") as f:
            f.write(PPD)
        self.env = dict(os.environ, CUPS_SERVER=self.socket)
        log = open(os.path.join(d, "cupsd.out"), "w")
        self.proc = subprocess.Popen(
            [CUPSD, "-f", "-c", os.path.join(d, "cupsd.conf"), "-s",
             os.path.join(d, "cups-files.conf")], stdout=log, stderr=log)
        for _ in range(100):
            out = subprocess.run(["lpstat", "-r"], env=self.env, capture_output=True, text=True)
            if "is running" in out.stdout and "not" not in out.stdout:
                break
            time.sleep(0.05)
        else:
            self.stop()
            sys.exit("startup_bench: the private cupsd did not start")
        self.queues = [f"bench-q{i + 1}" for i in range(queues)]
        for q in self.queues:
            subprocess.run(["lpadmin", "-p", q, "-E", "-v", f"file://{d}/out/{q}.pdf", "-P", ppd],
                           env=self.env, check=True, capture_output=True)

    def output(self, queue):
        return os.path.join(self.dir, "out", f"{queue}.pdf")

    def wait_for_jobs(self):
        for _ in range(300):
            out = subprocess.run(["lpstat", "-o"], env=self.env, capture_output=True, text=True)
            if not out.stdout.strip():
                return
            time.sleep(0.05)
        sys.exit("startup_bench: the queue's jobs did not finish")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            self.proc.wait(timeout=10)
        shutil.rmtree(self.dir, ignore_errors=True)


def pages(pdf):
    out = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    return int(next(line.split()[1] for line in out.splitlines() if line.startswith("Pages:")))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--reference", help="folder with the labelhost and labelplu.plu to "
                        "compare with")
    parser.add_argument("--queues", type=int, default=3)
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    if shutil.which("hyperfine") is None:
        print("startup_bench: skipped: hyperfine is not installed (apt-get install hyperfine)")
        return

    sets = [("current", os.path.join(args.build, "bin"))]
    if args.reference:
        sets.insert(0, ("reference", os.path.abspath(args.reference)))
    for _, folder in sets:
        if not os.access(os.path.join(folder, "labelhost"), os.X_OK):
            sys.exit(f"startup_bench: no labelhost in {folder}")

    work = tempfile.mkdtemp(prefix="lp-bench-startup-")
    results_dir = os.path.join(args.build, "bench-startup")
    os.makedirs(results_dir, exist_ok=True)
    cups = None
    if os.geteuid() == 0 and os.access(CUPSD, os.X_OK) and args.queues > 0:
        cups = PrivateCups(work, args.queues)
    env = dict(cups.env if cups else os.environ, QT_QPA_PLATFORM="offscreen",
               HOME=work, XDG_RUNTIME_DIR=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DOCUMENTS_DIR=os.path.join(work, "documents"))
    data = os.path.join(work, "one.csv")
    with open(GOODS, encoding="utf-8") as src, open(data, "w", encoding="utf-8") as f:
        f.writelines(src.readlines()[:2])  # the header and the first record
    try:
        commands = []  # (name, tag, shell command, check)
        for tag, folder in sets:
            host = os.path.join(folder, "labelhost")
            settings = os.path.join(work, f"settings-{tag}.xml")
            pdf = os.path.join(work, f"{tag}.pdf")
            base = f"{host} --plugin {folder}/labelplu.plu --settings {settings}"
            job = f"print --template {TEMPLATE} --data {data}"
            out = f"--output {pdf} --paper label"
            # The job's device is made once, so that every timed run finds it.
            subprocess.run(f"{base} {job} {out}", shell=True, env=env, check=True,
                           capture_output=True)
            commands.append(("help", tag, f"{host} --help", None))
            commands.append(("devices", tag, f"{base} devices", None))
            commands.append(("check", tag, f"{base} check {TEMPLATE} --data {data}", None))
            # No scheduler at all: what the job costs without CUPS.
            commands.append(("print-pdf, no cupsd", tag,
                             f"env CUPS_SERVER={work}/no-cupsd.sock {base} {job} {out}",
                             lambda pdf=pdf: pages(pdf) == 1))
            commands.append(("print-pdf", tag, f"{base} {job} {out}",
                             lambda pdf=pdf: pages(pdf) == 1))
            if cups:
                queue = cups.queues[-1]
                commands.append(("print-queue", tag, f"{base} {job} --printer {queue}",
                                 lambda queue=queue: (cups.wait_for_jobs(),
                                                      pages(cups.output(queue)) == 1)[1]))
        order = ["help", "devices", "check", "print-pdf, no cupsd", "print-pdf", "print-queue"]
        commands.sort(key=lambda c: (order.index(c[0]), c[1] != "reference"))
        # Several short rounds, each running every command in turn, so that a
        # change of the machine's load falls on reference and current alike.
        export = os.path.join(results_dir, "hyperfine.json")
        times = {f"{name} ({tag})": [] for name, tag, _, _ in commands}
        cpu = {key: [] for key in times}
        rounds = max(1, args.runs // 5)
        for _ in range(rounds):
            hf = ["hyperfine", "--style", "none", "--warmup", "1", "--runs",
                  str(max(2, args.runs // rounds)), "--export-json", export]
            for name, tag, cmd, _ in commands:
                hf += ["--command-name", f"{name} ({tag})", cmd]
            subprocess.run(hf, env=env, check=True, stdout=subprocess.DEVNULL)
            with open(export) as f:
                for r in json.load(f)["results"]:
                    times[r["command"]] += r["times"]
                    cpu[r["command"]].append(r["user"] + r["system"])
        for name, tag, _, check in commands:
            if check is not None and not check():
                sys.exit(f"startup_bench: the output of {name} ({tag}) is not one page")
        # Medians: a shared machine's stray load lands in the tails.
        means = {key: (statistics.median(times[key]), statistics.median(cpu[key]))
                 for key in times}
    finally:
        if cups:
            cups.stop()
        shutil.rmtree(work, ignore_errors=True)

    queues = f"{args.queues} queues" if cups else "no scheduler"
    lines = [f"labelhost start-up, {args.runs} runs each, private cupsd with {queues}", ""]
    lines[-1:-1] = ["median wall time (CPU time of the process: user + system)"]
    if args.reference:
        lines += ["| command | reference | current | reference / current |", "|---|---|---|---|"]
    else:
        lines += ["| command | current |", "|---|---|"]
    for name in order:
        cur = means.get(f"{name} (current)")
        if cur is None:
            continue
        row = f"| {name} |"
        if args.reference:
            ref = means[f"{name} (reference)"]
            row += f" {ref[0] * 1000:.1f} ms ({ref[1] * 1000:.1f} ms) |"
        row += f" {cur[0] * 1000:.1f} ms ({cur[1] * 1000:.1f} ms) |"
        if args.reference:
            row += f" {ref[0] / cur[0]:.2f} |"
        lines.append(row)
    text = "\n".join(lines) + "\n"
    print(text)
    with open(os.path.join(results_dir, "results.md"), "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
