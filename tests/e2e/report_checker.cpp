#include "report_checker.h"

namespace e2e {

namespace {

const char *const kScript = R"JS(
var results = [];
function say(line) { results.push(line); }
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
function inspect(name, frame) {
  var doc = null;
  try { doc = frame.contentDocument; } catch (e) { doc = null; }
  if (!doc || !doc.body) { say("PAGE " + name + " unreadable"); return Promise.resolve(); }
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
function check(i) {
  if (i >= pages.length) {
    document.getElementById("out").textContent = results.join("\n") + "\nDONE\n";
    return;
  }
  var frame = document.createElement("iframe");
  frame.onload = function () {
    inspect(pages[i], frame).then(function () {
      frame.parentNode.removeChild(frame);
      check(i + 1);
    });
  };
  frame.src = pages[i];
  document.body.appendChild(frame);
}
check(0);
)JS";

}  // namespace

std::string ReportCheckerPage(const std::vector<std::string> &pages) {
    std::string list;
    for (const std::string &page : pages) list += (list.empty() ? "\"" : ", \"") + page + "\"";
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>checker</title></head><body>\n"
           "<pre id=\"out\"></pre>\n<script>\nvar pages = [" + list + "];\n" + kScript + "</script>\n</body></html>\n";
}

}  // namespace e2e
