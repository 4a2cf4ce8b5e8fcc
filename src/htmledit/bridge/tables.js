// The part of the surface's bridge that keeps typing in a long table fast.
// The engine lays a table of automatic layout out whole at every change of
// one of its cells: a cell's new content may change the widths of every
// column, and on a table of some thousand rows every key took hundreds of
// milliseconds. Once the page is laid out, each long table keeps the widths
// the engine gave it and its columns theirs (held by the surface's own
// animations: the page never holds them, and the table shows as it did),
// so that a change lays out its own row while the other rows keep theirs.
// The table takes its automatic layout back at once when its structure
// changes, when the row being changed grows or shrinks, when the view takes
// a new width and before a print; after a pause in the changes its widths
// are measured again, so that the table comes to show what its automatic
// layout shows.
// A row the user's typing grew or shrank has the table measured again at
// once, from the layout the engine gives it for the change: the keys after
// it lay out their own row again.
// The program's own patches of a cell (an undo, say) keep the widths even
// when the row grows or shrinks: the table shows its own layout again after
// the pause, not at once. It runs after bridge.js.
(function () {
  'use strict';
  var editor = window.kalvEditor;
  var inner = editor.internals;
  // Rows of a table whose automatic layout is slow enough to matter.
  var LONG_TABLE_ROWS = 200;
  // A pause in the changes of a table: its widths are measured again then.
  var PAUSE_MS = 4000;
  // Frames further apart than this: the engine waited for the program.
  var GAP_MS = 2500;
  var STRUCTURE = { TABLE: 1, CAPTION: 1, COLGROUP: 1, COL: 1, THEAD: 1, TBODY: 1, TFOOT: 1, TR: 1 };

  function tablesOf(entry) {
    if (!entry.tables) {
      var tables = entry.tables = { held: [], frozen: [], due: 0, waiting: false, structure: null,
                                    rows: null, sizes: new WeakMap(), patched: new WeakSet() };
      // The engine's own changes of a frozen table's rows or columns, and
      // of an attribute of its cells (a patch sets a cell's attributes
      // again: one that ends as it was is no change).
      tables.structure = new MutationObserver(function (records) {
        var before = [];
        for (var i = 0; i < records.length; ++i) {
          var record = records[i];
          var target = record.target;
          var name = target.nodeType === 1 ? target.nodeName.toUpperCase() : '';
          if (record.type === 'childList' && STRUCTURE[name]) {
            unfreeze(entry);
            return;
          }
          if (record.type === 'attributes' && (STRUCTURE[name] || name === 'TD' || name === 'TH')
              && record.attributeName !== 'data-kid'
              && !before.some(function (b) { return b[0] === target && b[1] === record.attributeName; }))
            before.push([target, record.attributeName, record.oldValue]);
        }
        for (var k = 0; k < before.length; ++k) {
          if (before[k][0].getAttribute(before[k][1]) !== before[k][2]) {
            unfreeze(entry);
            return;
          }
        }
      });
      // The row being typed in: a cell's new height is a row laid out anew,
      // which may change the columns the automatic layout gives. Seen after
      // the layout and before the paint: the frame shown is laid out anew.
      // A cell the program patched keeps the widths until the pause.
      tables.rows = new entry.doc.defaultView.ResizeObserver(function (seen) {
        for (var i = 0; i < seen.length; ++i) {
          var cell = seen[i].target;
          var was = tables.sizes.get(cell);
          var box = cell.getBoundingClientRect();
          if (was && (was.width !== box.width || was.height !== box.height)
              && !tables.patched.has(cell)) {
            // Left to its own layout until a pause, every key after it laid
            // the whole table out (400 ms and more a key on 5 000 rows).
            freeze(entry);
            return;
          }
          tables.patched.delete(cell);
          tables.sizes.set(cell, { width: box.width, height: box.height });
        }
      });
    }
    return entry.tables;
  }
  // Holds an element at a width (of its border box) by an animation that
  // has ended and keeps its value: holding or letting go restyles that
  // element alone. Rules of a sheet naming the elements by their ids had
  // the engine restyle every element with an id, the whole page, at each
  // change of the sheet (100-200 ms on a table of 5 000 rows, twice in
  // each measure).
  function hold(tables, el, width) {
    var held = { width: width + 'px', boxSizing: 'border-box' };
    tables.held.push(el.animate([held, held], { duration: 0, fill: 'forwards' }));
  }
  // Whether a table's first row alone can give its columns: one cell a
  // column.
  function freezable(table) {
    if (table.rows.length < LONG_TABLE_ROWS) return false;
    var cells = table.rows[0].cells;
    if (!cells.length) return false;
    for (var i = 0; i < cells.length; ++i)
      if (cells[i].colSpan !== 1) return false;
    return true;
  }
  function freeze(entry) {
    var tables = tablesOf(entry);
    release(entry);
    var widths = [];
    var all = entry.doc.getElementsByTagName('table');
    for (var t = 0; t < all.length; ++t) {
      var table = all[t];
      if (!freezable(table)) continue;
      var width = table.getBoundingClientRect().width;
      if (!width) continue;
      widths.push([table, width]);
      var cells = table.rows[0].cells;
      for (var c = 0; c < cells.length; ++c)
        widths.push([cells[c], cells[c].getBoundingClientRect().width]);
      tables.frozen.push(table);
      tables.structure.observe(table, { subtree: true, childList: true, attributes: true,
                                        attributeOldValue: true });
    }
    widths.forEach(function (kept) { hold(tables, kept[0], kept[1]); });
    watchSelectedRow(entry);
  }
  function release(entry) {
    var tables = tablesOf(entry);
    if (!tables.frozen.length) return;
    tables.frozen = [];
    tables.structure.disconnect();
    tables.rows.disconnect();
    tables.sizes = new WeakMap();
    tables.patched = new WeakSet();
    tables.held.forEach(function (held) { held.cancel(); });
    tables.held = [];
  }
  function frozenTableOf(entry, node) {
    var tables = tablesOf(entry);
    for (; node; node = node.parentNode)
      if (node.nodeType === 1 && node.localName === 'table' && tables.frozen.indexOf(node) >= 0)
        return node;
    return null;
  }
  function cellOf(node) {
    for (; node; node = node.parentNode)
      if (node.nodeType === 1 && (node.localName === 'td' || node.localName === 'th')) return node;
    return null;
  }
  // Watches a cell of a frozen table for a new size, from its size now. A
  // cell watched already keeps the size it was watched from: measuring it
  // at each of the program's patches would lay the table out between them.
  function watchCell(entry, cell) {
    var tables = tablesOf(entry);
    if (!cell || tables.sizes.has(cell) || !frozenTableOf(entry, cell)) return;
    var box = cell.getBoundingClientRect();
    tables.sizes.set(cell, { width: box.width, height: box.height });
    tables.rows.observe(cell);
  }
  function watchSelectedRow(entry) {
    var sel = entry.doc.getSelection();
    if (sel && sel.rangeCount) watchCell(entry, cellOf(sel.focusNode));
  }
  // The table's widths come from its automatic layout again; they are
  // measured again after the next pause.
  function unfreeze(entry) {
    release(entry);
    measureAfterPause(entry);
  }
  // The page's timers do not run (its scripts are off): the pause is
  // counted in frames. Frames stop while the program's thread is busy, and
  // the frame that ends such a gap is likely the user's next action's: the
  // pause starts again then, so that the measure never comes in front of it.
  function measureAfterPause(entry) {
    var tables = tablesOf(entry);
    var view = entry.doc.defaultView;
    tables.due = view.performance.now() + PAUSE_MS;
    if (tables.waiting) return;
    tables.waiting = true;
    var last = view.performance.now();
    var tick = function () {
      var now = view.performance.now();
      if (now - last > GAP_MS) tables.due = Math.max(tables.due, now + PAUSE_MS);
      last = now;
      if (now < tables.due) {
        view.requestAnimationFrame(tick);
        return;
      }
      tables.waiting = false;
      freeze(entry);
    };
    view.requestAnimationFrame(tick);
  }
  function changed(entry) {
    if (tablesOf(entry).frozen.length) measureAfterPause(entry);
  }
  // What the user types in a cell the program patched is the user's again.
  // A table that took its own layout back is measured again during the
  // typing, so that the keys after lay out their rows alone.
  function typed(entry) {
    tablesOf(entry).patched = new WeakSet();
    changed(entry);
  }
  // A patch of the program (an undo, say) pushes the measure back, of
  // tables waiting for their own layout too: it must not come in the frame
  // that shows the patch.
  function patchedBy(entry) {
    var tables = tablesOf(entry);
    if (tables.frozen.length || tables.waiting) measureAfterPause(entry);
  }
  function watch(entry) {
    var doc = entry.doc;
    doc.addEventListener('selectionchange', function () { watchSelectedRow(entry); });
    doc.addEventListener('input', function () { typed(entry); }, true);
    doc.defaultView.addEventListener('resize', function () {
      if (tablesOf(entry).frozen.length) unfreeze(entry);
    });
    if (doc.readyState === 'complete') freeze(entry);
    else doc.defaultView.addEventListener('load', function () { freeze(entry); });
  }
  // The program's patches: one that replaces a frozen table's rows, or an
  // element holding the table, gives it its automatic layout first; the
  // cells a patch changes keep the widths whatever size they take, until
  // the pause.
  // Many patches at once (Update Document, say) give every table of their
  // documents its automatic layout: each element looked up in the page
  // would cost more than the layout.
  var MANY_PATCHES = 4;
  var applyAll = editor.applyAll;
  editor.applyAll = function (patches, reportsTaken) {
    var touched = [];
    var patched = [];
    for (var i = 0; i < patches.length; ++i) {
      var entry = inner.docOfPath(patches[i][0]);
      if (!entry || !entry.tables) continue;
      if (patched.indexOf(entry) < 0) patched.push(entry);
      if (!entry.tables.frozen.length) continue;
      if (patches.length > MANY_PATCHES) {
        unfreeze(entry);
        continue;
      }
      var el = entry.doc.querySelector('[data-kid="' + patches[i][1] + '"]');
      if (!el) continue;
      var cell = cellOf(el);
      var table = frozenTableOf(entry, el);
      var holds = entry.tables.frozen.some(function (t) { return el.contains(t); });
      if (holds || (table && !(cell && table.contains(cell)))) unfreeze(entry);
      else if (cell && table) touched.push([entry, cell]);
    }
    for (var t = 0; t < touched.length; ++t) {
      watchCell(touched[t][0], touched[t][1]);
      touched[t][0].tables.patched.add(touched[t][1]);
    }
    var done = applyAll(patches, reportsTaken);
    for (var c = 0; c < patched.length; ++c) patchedBy(patched[c]);
    return done;
  };
  // A print lays the page out at the paper's width.
  var showAllPictures = editor.showAllPictures;
  editor.showAllPictures = function (request) {
    inner.documents.forEach(function (entry) { if (entry.tables) unfreeze(entry); });
    return showAllPictures(request);
  };
  // The program's glyphs change the width of what cells show. Each view
  // gives its glyphs again as it becomes ready, mostly the rules its page
  // holds since its start: a table taken back to its own layout then would
  // be laid out twice more, some hundreds of milliseconds each on a long
  // one, for widths that stay as they are.
  function sheetsShown(doc) {
    return doc.adoptedStyleSheets.map(function (sheet) {
      return Array.prototype.map.call(sheet.cssRules, function (r) { return r.cssText; }).join('\n');
    }).join('\n\n');
  }
  var setGlyphs = editor.setGlyphs;
  editor.setGlyphs = function (css) {
    var before = inner.documents.map(function (entry) { return sheetsShown(entry.doc); });
    var done = setGlyphs(css);
    inner.documents.forEach(function (entry, i) {
      if (entry.tables && sheetsShown(entry.doc) !== before[i]) unfreeze(entry);
    });
    return done;
  };
  // For the tests and the benches: every table given back its own layout
  // until the next pause, every long table measured now, the long tables
  // of a document that keep their widths, and whether they wait for a
  // pause to be measured again.
  inner.releaseTables = function () { inner.documents.forEach(unfreeze); };
  inner.measureTablesNow = function () {
    inner.documents.forEach(function (entry) { if (entry.tables) freeze(entry); });
  };
  function tablesOfDoc(doc) {
    for (var i = 0; i < inner.documents.length; ++i)
      if (inner.documents[i].doc === (doc || document) && inner.documents[i].tables)
        return inner.documents[i].tables;
    return null;
  }
  inner.frozenTables = function (doc) {
    var tables = tablesOfDoc(doc);
    return tables ? tables.frozen.length : 0;
  };
  inner.tablesWaiting = function (doc) {
    var tables = tablesOfDoc(doc);
    return tables ? tables.waiting : false;
  };
  var attached = editor.attached;
  editor.attached = function (entry) {
    if (attached) attached(entry);
    watch(entry);
  };
  inner.documents.forEach(watch);
})();
