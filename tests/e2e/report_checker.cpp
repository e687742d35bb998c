/*
 * Builds the checker pages as HTML strings and reads back what they wrote. Each page's one script
 * joins three parts: a setup part declaring jobs (and column when sorting), an inspection part
 * defining inspect, and the shared runner. The runner comes last because it starts visit(0) at
 * once and calls both. For each job it opens the page in an iframe, lets inspect write lines
 * through say, waits for the promise it returns, then removes the frame; after the last job it
 * writes every line and DONE into the pre with id out. CheckerLines takes those lines out of the
 * DOM that --dump-dom printed.
 */
#include "report_checker.h"

#include <unistd.h>

#include <sstream>

namespace e2e {

const char *const kChromium = "/usr/bin/chromium";

std::optional<RunResult> RunChromium(const std::filesystem::path &workDir, const std::vector<std::string> &args) {
    // The only check: a browser at kChromium that this process cannot execute gives nullopt, and
    // the callers skip.
    if (access(kChromium, X_OK) != 0) return std::nullopt;
    // A new profile for each call, kept until Run returns.
    TempDir profile;
    RunOptions options;
    options.workDir = workDir;
    // A browser that hangs ends the test instead of the whole test run.
    options.args = {"--kill-after=10", "180", kChromium, "--headless", "--no-sandbox", "--disable-gpu",
                    "--disable-quic", "--no-first-run", "--disable-background-networking",
                    "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile.path().string(),
                    "--allow-file-access-from-files", "--virtual-time-budget=10000"};
    options.args.insert(options.args.end(), args.begin(), args.end());
    // timeout sends TERM after 180 s and KILL 10 s later, and callers check its exit status
    // against 0. The virtual time budget gives the page's scripts up to 10000 ms of virtual time.
    return Run("/usr/bin/timeout", options);
}

namespace {

// Visits the jobs ([page, frame width or 0]) in order: loads each in an
// iframe, waits for what `inspect` returns, and at the end writes the lines.
const char *const kRunner = R"JS(
var results = [];
function say(line) { results.push(line); }
function visit(i) {
  if (i >= jobs.length) {
    document.getElementById("out").textContent = results.join("\n") + "\nDONE\n";
    return;
  }
  var frame = document.createElement("iframe");
  if (jobs[i][1] > 0) {
    frame.style.width = jobs[i][1] + "px";
    frame.style.height = "800px";
    frame.style.border = "0";
  }
  frame.onload = function () {
    var doc = null;
    try { doc = frame.contentDocument; } catch (e) { doc = null; }
    var done = (!doc || !doc.body) ? (say("PAGE " + jobs[i][0] + " unreadable"), null) : inspect(jobs[i], doc);
    Promise.resolve(done).then(function () {
      frame.parentNode.removeChild(frame);
      visit(i + 1);
    });
  };
  frame.src = jobs[i][0];
  document.body.appendChild(frame);
}
visit(0);
)JS";

// Each image is loaded again into an Image to report its natural size or "broken". Each link gets
// a synchronous GET, reached on status 200 or 0, the status a file: load reports. Returning
// Promise.all holds the runner until every IMG and BIG line is written.
const char *const kReportInspection = R"JS(
function reaches(url) {
  try {
    var request = new XMLHttpRequest();
    request.open("GET", url, false);
    request.send();
    return request.status === 0 || request.status === 200;
  } catch (e) {
    return false;
  }
}
function sizeOf(url) {
  return new Promise(function (done) {
    var image = new Image();
    image.onload = function () { done(image.naturalWidth + "x" + image.naturalHeight); };
    image.onerror = function () { done("broken"); };
    image.src = url;
  });
}
function inspect(job, doc) {
  var name = job[0];
  say("PAGE " + name + " scripts=" + doc.scripts.length);
  var waits = [];
  Array.prototype.forEach.call(doc.images, function (img) {
    var src = img.getAttribute("src");
    waits.push(sizeOf(img.src).then(function (size) { say("IMG " + name + " " + src + " " + size); }));
  });
  Array.prototype.forEach.call(doc.links, function (a) {
    var href = a.getAttribute("href");
    say("LINK " + name + " " + href + " " + (reaches(a.href) ? "ok" : "missing"));
    if (/\.png$/.test(href))
      waits.push(sizeOf(a.href).then(function (size) { say("BIG " + name + " " + href + " " + size); }));
  });
  Array.prototype.forEach.call(doc.querySelectorAll("th"), function (th) {
    if (th.textContent.trim() === "Total rating" && th.nextElementSibling)
      say("TOTAL " + th.nextElementSibling.textContent.trim());
  });
  return Promise.all(waits);
}
)JS";

// The rows are read from the DOM after the page's own script has sorted
// them; a click is what a reader does.
const char *const kSortInspection = R"JS(
function rowsOf(body) {
  Array.prototype.forEach.call(body.rows, function (row) {
    var cells = Array.prototype.map.call(row.cells, function (cell) { return cell.textContent.trim(); });
    say("ROW " + cells.join("|"));
  });
  say("END");
}
function inspect(job, doc) {
  var table = doc.querySelector("table.sortable");
  var head = null;
  if (table && table.tHead)
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (cell) {
      if (cell.textContent.trim() === column) head = cell;
    });
  if (!head) { say("NOTABLE " + job[0]); return null; }
  for (var click = 0; click <= 2; click++) {
    if (click > 0) head.click();
    say("SORTED " + job[0] + " " + click);
    rowsOf(table.tBodies[0]);
  }
  return null;
}
)JS";

// clientWidth equals the px width the runner set from job[1]. An image counts as broken when it is
// incomplete or has natural width 0; job[2] is the paper name.
const char *const kFitInspection = R"JS(
function inspect(job, doc) {
  // No scroll bar, so that the frame's whole width is the page's.
  doc.documentElement.style.overflow = "hidden";
  var view = doc.documentElement.clientWidth, right = 0, what = "none", broken = 0;
  Array.prototype.forEach.call(doc.body.getElementsByTagName("*"), function (element) {
    var edge = element.getBoundingClientRect().right;
    if (edge > right) {
      right = edge;
      what = element.tagName + (element.getAttribute("src") ? ":" + element.getAttribute("src") : "");
    }
  });
  Array.prototype.forEach.call(doc.images, function (img) { if (!img.complete || img.naturalWidth === 0) ++broken; });
  say("FIT " + job[2] + " " + job[0] + " " + view + " " + doc.documentElement.scrollWidth + " " +
      Math.ceil(right) + " " + broken + " " + what);
  return null;
}
)JS";

// Escapes only quote and backslash, so a"b becomes "a\"b".
std::string Quoted(const std::string &text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The script follows the pre, so out and document.body exist when the runner starts.
std::string CheckerPage(const std::string &setup, const char *inspection) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>checker</title></head><body>\n"
           "<pre id=\"out\"></pre>\n<script>\n" + setup + inspection + kRunner + "</script>\n</body></html>\n";
}

// Width 0 leaves the frame at its default size, e.g. {"a.html", "b.html"} gives var jobs =
// [["a.html", 0], ["b.html", 0]];
std::string Jobs(const std::vector<std::string> &pages) {
    std::string list;
    for (const std::string &page : pages) list += (list.empty() ? "[" : ", [") + Quoted(page) + ", 0]";
    return "var jobs = [" + list + "];\n";
}

}  // namespace

std::string ReportCheckerPage(const std::vector<std::string> &pages) {
    return CheckerPage(Jobs(pages), kReportInspection);
}

std::string SortCheckerPage(const std::vector<std::string> &pages, const std::string &column) {
    return CheckerPage(Jobs(pages) + "var column = " + Quoted(column) + ";\n", kSortInspection);
}

// Paper by paper: every page at the first paper's width, then every page at the next, each job as
// [page, width, name].
std::string FitCheckerPage(const std::vector<std::string> &pages, const std::vector<Paper> &papers) {
    std::string list;
    for (const Paper &paper : papers)
        for (const std::string &page : pages)
            list += (list.empty() ? "[" : ", [") + Quoted(page) + ", " + std::to_string(paper.width) + ", " +
                    Quoted(paper.name) + "]";
    return CheckerPage("var jobs = [" + list + "];\n", kFitInspection);
}

std::vector<std::string> CheckerLines(const std::string &dom) {
    std::vector<std::string> lines;
    const std::string start = "<pre id=\"out\">";
    // The first line starts right after the pre's opening tag. Without a DONE line, for instance
    // when the browser was stopped first, the result is empty.
    const size_t at = dom.find(start);
    if (at == std::string::npos) return lines;
    std::istringstream text(dom.substr(at + start.size()));
    for (std::string line; std::getline(text, line);) {
        if (line == "DONE") return lines;
        // --dump-dom escapes these in text.
        std::string plain;
        for (size_t i = 0; i < line.size(); ++i) {
            bool replaced = false;
            // One pass from the left, so "&amp;lt;" becomes "&lt;", not "<".
            for (const auto &[entity, c] : {std::pair<const char *, char>{"&lt;", '<'}, {"&gt;", '>'},
                                            {"&nbsp;", ' '}, {"&amp;", '&'}}) {
                const std::string e = entity;
                if (line.compare(i, e.size(), e) == 0) {
                    plain += c;
                    // Moves i to the entity's last character; the loop's ++i steps past it.
                    i += e.size() - 1;
                    replaced = true;
                    break;
                }
            }
            if (!replaced) plain += line[i];
        }
        lines.push_back(plain);
    }
    return {};
}

}  // namespace e2e
