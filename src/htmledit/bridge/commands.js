// The part of the surface's bridge that serves the editing commands: it runs
// them in the document the user works in, reports the states the program
// shows of the commands at the selection once a frame after changes of it
// (and at once after a command or a patch), puts the glyph style sheet into
// every document and answers what lies at a point. It runs after bridge.js
// and uses what that exposes (kalvEditor.internals).
(function () {
  'use strict';
  var editor = window.kalvEditor;
  var inner = editor.internals;
  var active = null;
  var glyphCss = null;
  // What the tool bar, the menus and the format boxes show of each command:
  // whether it is enabled, whether it is on, its value. On a long page each
  // question costs the engine time at every key: no more is asked than is
  // shown, and a command that is not enabled shows neither state nor value.
  var SHOWN = {
    forwardDelete: [], selectAll: [], outdent: [], indent: [],
    justifyRight: ['state'], justifyCenter: ['state'], justifyLeft: ['state'],
    italic: ['state'], bold: ['state'], underline: ['state'],
    insertOrderedList: ['state'], insertUnorderedList: ['state'],
    foreColor: ['value'], fontName: ['value'], fontSize: ['value'], formatBlock: ['value']
  };
  // The documents whose states are to be reported at the next frame, and
  // the selection each document's states were reported at last.
  var due = [];
  var reportedAt = new WeakMap();

  function entryOf(doc) {
    for (var i = 0; i < inner.documents.length; ++i)
      if (inner.documents[i].doc === doc) return inner.documents[i];
    return null;
  }
  function activeEntry() {
    var entry = active ? entryOf(active) : null;
    if (entry) return entry;
    for (var i = inner.documents.length - 1; i >= 0; --i)
      if (inner.documents[i].doc.hasFocus()) return inner.documents[i];
    return inner.documents.length ? inner.documents[inner.documents.length - 1] : null;
  }
  // The values a style takes over the text of the selection.
  function valuesOver(doc, value) {
    var sel = doc.getSelection();
    var seen = [];
    if (!sel || !sel.rangeCount) return seen;
    var range = sel.getRangeAt(0);
    var root = range.commonAncestorContainer;
    var walker = doc.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    var nodes = root.nodeType === 3 ? [root] : [];
    while (walker.nextNode()) nodes.push(walker.currentNode);
    for (var i = 0; i < nodes.length; ++i) {
      var n = nodes[i];
      if (!n.nodeValue.trim() || !range.intersectsNode(n)) continue;
      if (n === range.endContainer && range.endOffset === 0) continue;
      if (n === range.startContainer && range.startOffset >= n.nodeValue.length) continue;
      var v = value(n.parentNode);
      if (seen.indexOf(v) < 0) seen.push(v);
    }
    return seen;
  }
  function states(doc) {
    var result = {};
    for (var c in SHOWN) {
      var enabled = false, state = false, value = '';
      try { enabled = doc.queryCommandEnabled(c); } catch (e) { }
      if (enabled && SHOWN[c].indexOf('state') >= 0)
        try { state = doc.queryCommandState(c); } catch (e) { }
      if (enabled && SHOWN[c].indexOf('value') >= 0)
        try { value = String(doc.queryCommandValue(c)); } catch (e) { }
      result[c] = { enabled: enabled, state: state, value: value, mixed: false };
    }
    // A caret has one font: only a selection can hold more.
    var sel = doc.getSelection();
    if (sel && !sel.isCollapsed) {
      var view = doc.defaultView;
      result.fontSize.mixed = result.fontSize.enabled && valuesOver(doc, function (el) {
        return view.getComputedStyle(el).fontSize; }).length > 1;
      result.fontName.mixed = result.fontName.enabled && valuesOver(doc, function (el) {
        return view.getComputedStyle(el).fontFamily; }).length > 1;
    }
    return result;
  }
  function selectionOf(doc) {
    var sel = doc.getSelection();
    return sel ? [sel.anchorNode, sel.anchorOffset, sel.focusNode, sel.focusOffset] : [];
  }
  function reportStates(doc) {
    var at = due.indexOf(doc);
    if (at >= 0) due.splice(at, 1);
    reportedAt.set(doc, selectionOf(doc));
    var bridge = inner.bridge();
    if (bridge && entryOf(doc)) bridge.states(inner.pathOf(doc), states(doc));
  }
  // A key brings its input and then, as an event of its own, the change of
  // the selection: input that moved the selection leaves the states to that
  // event. Either asks for them at the frame that shows the change, once
  // for all that came before it.
  function inputDone(doc) {
    var was = reportedAt.get(doc);
    var now = selectionOf(doc);
    if (!was || was.every(function (v, i) { return v === now[i]; })) statesDue(doc);
  }
  function statesDue(doc) {
    if (due.indexOf(doc) >= 0) return;
    due.push(doc);
    window.requestAnimationFrame(function () {
      if (due.indexOf(doc) >= 0) reportStates(doc);
    });
  }
  // A sheet given again with the same rules is left as it is: the engine
  // would style and lay out the whole page anew. The sheet the view put
  // into the page as it was created is the document's own from the start.
  function applyGlyphs(entry) {
    if (glyphCss === null) return;
    var doc = entry.doc;
    try {
      var early = doc.defaultView.kalvEarlyGlyphs;
      if (!entry.glyphSheet && early && doc.adoptedStyleSheets.indexOf(early.sheet) >= 0) {
        entry.glyphSheet = early.sheet;
        entry.glyphCss = early.css;
      }
      if (!entry.glyphSheet) entry.glyphSheet = new doc.defaultView.CSSStyleSheet();
      if (entry.glyphCss !== glyphCss) {
        entry.glyphSheet.replaceSync(glyphCss);
        entry.glyphCss = glyphCss;
      }
      if (doc.adoptedStyleSheets.indexOf(entry.glyphSheet) < 0)
        doc.adoptedStyleSheets = doc.adoptedStyleSheets.concat([entry.glyphSheet]);
    } catch (e) { }
  }
  function watch(entry) {
    var doc = entry.doc;
    doc.addEventListener('selectionchange', function () { active = doc; statesDue(doc); });
    doc.addEventListener('focus', function () { active = doc; }, true);
    doc.addEventListener('input', function () { inputDone(doc); });
    doc.addEventListener('keydown', keyDown, true);
    doc.addEventListener('keypress', keyPress, true);
    // Enter makes a paragraph, as in the pages the site functions write,
    // not the engine's own DIV (after a heading too).
    try { doc.execCommand('defaultParagraphSeparator', false, 'p'); } catch (e) { }
    applyGlyphs(entry);
  }
  // The text offset of a point in an element, and the point of an offset.
  function offsetIn(el, node, offset) {
    var range = el.ownerDocument.createRange();
    range.selectNodeContents(el);
    try { range.setEnd(node, offset); } catch (e) { return -1; }
    return range.toString().length;
  }
  function pointAt(el, offset) {
    var walker = el.ownerDocument.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    var last = null;
    while (walker.nextNode()) {
      last = walker.currentNode;
      if (offset <= last.nodeValue.length) return [last, offset];
      offset -= last.nodeValue.length;
    }
    return last ? [last, last.nodeValue.length] : [el, 0];
  }

  // Keys come into the page on the engine's input path, the program's
  // commands on another: a command sent right after a key could act before
  // it. The program counts the key-downs it handed to the page and asks to
  // hear when the page has seen as many, the last one's character typed
  // too (a key-down's character comes with its keypress); it runs the
  // command then. A key the engine dropped is waited for no longer than
  // LONGEST_KEY_WAIT: the count then takes the program's.
  var keyDowns = 0;
  var characterDue = false;
  var keyWaits = []; // [count, number of the program's wait], in order
  var LONGEST_KEY_WAIT = 1000;
  // A modifier's press is not counted: it changes nothing in the page.
  var MODIFIERS = { Shift: 1, Control: 1, Alt: 1, AltGraph: 1, Meta: 1 };
  function keyDown(e) {
    if (!e.isTrusted || MODIFIERS[e.key] === 1) return;
    ++keyDowns;
    characterDue = e.key === 'Enter'
      || (e.key.length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey);
    keysCame();
  }
  function keyPress(e) {
    if (!e.isTrusted) return;
    characterDue = false;
    keysCame();
  }
  inner.keysActedOn = function () { return characterDue ? keyDowns - 1 : keyDowns; };
  // Each key's change is the page's once its event is done: the answer
  // goes in a task after it, a message rather than a timer (the engine
  // holds a hidden page's timers back for seconds).
  var afterKeyEvent = new MessageChannel();
  afterKeyEvent.port1.onmessage = answerKeyWaits;
  function keysCame() {
    if (keyWaits.length && keyWaits[0][0] <= keyDowns && !characterDue)
      afterKeyEvent.port2.postMessage(null);
  }
  // The input and the selection the keys made reach the program before
  // its command runs.
  function answerKeyWaits() {
    var seen = [];
    while (keyWaits.length && keyWaits[0][0] <= keyDowns && !characterDue)
      seen.push(keyWaits.shift()[1]);
    var bridge = inner.bridge();
    if (!seen.length || !bridge) return;
    inner.documents.forEach(function (entry) {
      if (inner.pending(entry)) inner.report(entry);
    });
    var entry = activeEntry();
    if (entry) inner.reportSelection(entry.doc);
    seen.forEach(function (wait) { bridge.keysSeen(wait); });
  }
  // Whether the program is to wait for bridge.keysSeen(wait): not when no
  // answer could come.
  editor.afterKeys = function (count, wait) {
    if (!inner.bridge()) return false;
    keyWaits.push([count, wait]);
    if (count <= keyDowns && !characterDue) {
      answerKeyWaits();
      return true;
    }
    setTimeout(function () {
      if (!keyWaits.some(function (w) { return w[1] === wait; })) return;
      keyDowns = Math.max(keyDowns, count);
      characterDue = false;
      answerKeyWaits();
    }, LONGEST_KEY_WAIT);
    return true;
  };

  inner.documents.forEach(watch);
  editor.attached = watch;

  // Runs a surface command; its change reaches the program, then the
  // program hears that the command is done. The engine does not always
  // announce a command's change as input: a Delete that it adds to the
  // typing still open before it changes the page without an input event.
  // What the command changed and no input reported is reported here. The
  // engine's list commands put a caret at the start of the text they make
  // an item of, wherever it stood: it keeps its place in the text.
  var KEEP_CARET = { insertUnorderedList: true, insertOrderedList: true };
  editor.exec = function (command, value) {
    var entry = activeEntry();
    if (!entry) return false;
    var sel = entry.doc.getSelection();
    var caret = KEEP_CARET[command] === true && sel && sel.rangeCount && sel.isCollapsed
      ? markOf(null, sel.anchorNode, sel.anchorOffset) : null;
    var done = false;
    try { done = entry.doc.execCommand(command, false, value === undefined ? null : value); }
    catch (e) { done = false; }
    var place = done && caret ? placeOf(entry.doc, caret) : null;
    if (place) sel.collapse(place[0], place[1]);
    if (inner.pending(entry)) {
      inner.report(entry);
      inner.reportSelection(entry.doc);
    }
    var bridge = inner.bridge();
    if (bridge) bridge.commandDone(inner.pathOf(entry.doc), command, done);
    reportStates(entry.doc);
    return done;
  };
  // As applyAll, keeping the selection where it was in each element's text.
  editor.patch = function (patches, reportsTaken) {
    var done = 0;
    for (var i = 0; i < patches.length; ++i)
      if (patchKeepingSelection(patches[i][0], patches[i][1], patches[i][2], patches[i][3],
                                reportsTaken)) ++done;
    return done;
  };
  // The program read the document's reports up to `serial` into another
  // shape than the surface shows (HTML's rules moved what the engine's
  // editing left): each patched element takes the tree's state, the
  // selection kept in its text, unless input came since, which the patch
  // would take away (the program sends the patches again once it read that
  // input). The elements of `again` hold input the program could not read
  // where it was reported: they are reported whole. The program hears
  // whether the patches were given.
  editor.settle = function (path, serial, patches, again) {
    var entry = inner.docOfPath(path);
    if (!entry) return false;
    var quiet = entry.serial === serial && !inner.pending(entry);
    var missing = false;
    for (var i = 0; quiet && i < patches.length; ++i)
      if (!patchKeepingSelection(path, patches[i][1], patches[i][2], patches[i][3])) missing = true;
    for (var k = 0; k < again.length; ++k) {
      var el = entry.doc.querySelector('[data-kid="' + again[k] + '"]');
      inner.report(entry, el && el.isConnected ? el : entry.doc.body);
    }
    // An element gone from the page: the program reads the whole of it.
    if (missing) inner.report(entry, entry.doc.body);
    // Input not reported yet goes first: the patches wait for the program.
    else if (inner.pending(entry)) inner.report(entry);
    var bridge = inner.bridge();
    if (bridge) bridge.settled(path, serial, quiet && !missing);
    return quiet && !missing;
  };
  // A selection end as the element with an id nearest to it inside `el`
  // and its position there (bridge.js counts them): it holds when the
  // patch writes the white space between elements otherwise.
  function markOf(el, node, offset) {
    var own = inner.withId(node);
    if (!own || own === el) return null;
    return [own.getAttribute('data-kid'), inner.unitsBefore(own, node, offset)];
  }
  function placeOf(doc, mark) {
    var own = mark ? doc.querySelector('[data-kid="' + mark[0] + '"]') : null;
    if (!own) return null;
    var point = inner.pointAt(own, mark[1]);
    return [point.node, point.offset];
  }
  function patchKeepingSelection(path, id, attributes, content, reportsTaken) {
    var entry = inner.docOfPath(path);
    var el = entry ? entry.doc.querySelector('[data-kid="' + id + '"]') : null;
    var sel = entry ? entry.doc.getSelection() : null;
    var ends = null, marks = null;
    if (el && sel && sel.rangeCount && el.contains(sel.anchorNode) && el.contains(sel.focusNode)) {
      ends = [offsetIn(el, sel.anchorNode, sel.anchorOffset), offsetIn(el, sel.focusNode, sel.focusOffset)];
      marks = [markOf(el, sel.anchorNode, sel.anchorOffset), markOf(el, sel.focusNode, sel.focusOffset)];
    }
    if (!editor.apply(path, id, attributes, content, reportsTaken)) return false;
    if (ends && ends[0] >= 0 && ends[1] >= 0) {
      var a = placeOf(entry.doc, marks[0]), f = placeOf(entry.doc, marks[1]);
      if (!a || !f) { a = pointAt(el, ends[0]); f = pointAt(el, ends[1]); }
      sel.setBaseAndExtent(a[0], a[1], f[0], f[1]);
    }
    reportStates(entry.doc);
    return true;
  }
  editor.states = function () {
    var entry = activeEntry();
    if (entry) reportStates(entry.doc);
    return true;
  };
  editor.setGlyphs = function (css) {
    glyphCss = css;
    inner.documents.forEach(applyGlyphs);
    return inner.documents.length;
  };
  // Each document's glyph rules, as the surface holds them.
  editor.glyphRules = function () {
    var result = [];
    inner.documents.forEach(function (entry) {
      var rules = [];
      if (entry.glyphSheet && entry.doc.adoptedStyleSheets.indexOf(entry.glyphSheet) >= 0)
        for (var r = 0; r < entry.glyphSheet.cssRules.length; ++r)
          rules.push(entry.glyphSheet.cssRules[r].cssText);
      result.push({ path: inner.pathOf(entry.doc), rules: rules });
    });
    return result;
  };
  // What lies at a point of the view: the document, the element (with an
  // id), its tag and name, and whether it lies in a link. A picture there
  // becomes the selection; elsewhere the caret moves to the point.
  // The document and the element at a point of the view, down into frames.
  function pointed(x, y) {
    var at = inner.frameAt(x, y);
    if (!at || !at.el || !entryOf(at.doc)) return null;
    // Over a picture with an image map the point finds the area: the
    // picture is what lies there.
    if (at.el.localName === 'area')
      at.el = inner.pictureOfArea(at.el, at.x, at.y) || at.el;
    return at;
  }
  // The document and element (with an id) at a point; nothing moves.
  editor.elementAt = function (x, y) {
    var at = pointed(x, y);
    var own = at ? inner.withId(at.el) : null;
    return at ? { document: inner.pathOf(at.doc),
                  element: own ? own.getAttribute('data-kid') : '' } : null;
  };
  editor.hit = function (x, y) {
    var at = pointed(x, y);
    if (!at) return null;
    var doc = at.doc, el = at.el;
    x = at.x; y = at.y;
    active = doc;
    var sel = doc.getSelection();
    if (el.tagName === 'IMG') {
      var range = doc.createRange();
      range.selectNode(el);
      sel.removeAllRanges();
      sel.addRange(range);
    } else {
      var caret = doc.caretRangeFromPoint(x, y);
      if (caret) { sel.removeAllRanges(); sel.addRange(caret); }
    }
    var link = el.closest('a[href]');
    var own = inner.withId(el);
    return { document: inner.pathOf(doc), element: own ? own.getAttribute('data-kid') : '',
             tag: el.tagName, name: el.getAttribute('name') || '',
             href: link ? link.getAttribute('href') : '',
             linkElement: link && inner.withId(link) ? inner.withId(link).getAttribute('data-kid') : '' };
  };
})();
