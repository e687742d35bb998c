/* Sorting of report tables: a click on a column head of a table with the
   class "sortable" orders the rows of its body by that column; a second click
   reverses the order. Numbers (ratings in parentheses included) sort by
   value, other cells by their text. Written for the VELKrate report. */
(function () {
  "use strict";

  function cellText(row, column) {
    var cell = row.cells[column];
    return cell ? (cell.textContent || cell.innerText || "").trim() : "";
  }

  // The report writes its numbers right-aligned in a field of eight, so a
  // rating in parentheses has blanks inside them: "(  0.9007)".
  function cellNumber(text) {
    var plain = text.replace(/^\(\s*(.*?)\s*\)$/, "$1");
    if (!/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(plain)) return null;
    return parseFloat(plain);
  }

  // Numbers by value, then texts in their language's order; a column that
  // mixes both keeps its numbers together, so the order is the same whichever
  // rows the sort happens to compare.
  function compareBy(column, descending) {
    return function (a, b) {
      var ta = cellText(a, column), tb = cellText(b, column);
      var na = cellNumber(ta), nb = cellNumber(tb);
      var order;
      if (na !== null && nb !== null) order = na - nb;
      else if (na !== null) order = -1;
      else if (nb !== null) order = 1;
      else order = ta.localeCompare(tb);
      return descending ? -order : order;
    };
  }

  function sortBody(table, column, head) {
    var body = table.tBodies[0];
    if (!body) return;
    var descending = head.getAttribute("data-sorted") === "up";
    var rows = Array.prototype.slice.call(body.rows);
    rows.sort(compareBy(column, descending));
    for (var i = 0; i < rows.length; i++) body.appendChild(rows[i]);
    var heads = head.parentNode.cells;
    for (var h = 0; h < heads.length; h++) heads[h].removeAttribute("data-sorted");
    head.setAttribute("data-sorted", descending ? "down" : "up");
  }

  function prepare(table) {
    var headRow = table.tHead ? table.tHead.rows[0] : null;
    if (!headRow) return;
    for (var c = 0; c < headRow.cells.length; c++) {
      (function (column, head) {
        head.style.cursor = "pointer";
        head.title = "Sort by this column";
        head.addEventListener("click", function () { sortBody(table, column, head); });
      })(c, headRow.cells[c]);
    }
  }

  function init() {
    var tables = document.getElementsByTagName("table");
    for (var t = 0; t < tables.length; t++) {
      if ((" " + tables[t].className + " ").indexOf(" sortable ") >= 0) prepare(tables[t]);
    }
  }

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", init);
  else init();
})();
