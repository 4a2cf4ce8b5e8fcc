// The surface's bridge: runs in the top document in a world of its own (the
// page's scripts are off). It switches every document of the page to
// editing, numbers the elements the user makes, and reports each burst of
// input as the nearest element with an id that holds all its changes. Undo
// and redo are the program's: the surface's own are refused. The program
// runs it after the web channel's client, with kalvSurfaceRangeStart set to
// the first number of the surface's own range; commands.js, frames.js,
// handles.js and drops.js follow it.
(function () {
  'use strict';
  var bridge = null;
  var nextId = kalvSurfaceRangeStart; // set before this script runs
  var documents = [];
  var patching = false;

  function pathOf(doc) { return decodeURIComponent(doc.location.pathname).replace(/^\//, ''); }
  function withId(node) {
    while (node && !(node.nodeType === 1 && node.hasAttribute('data-kid'))) node = node.parentNode;
    return node;
  }
  function docOfPath(path) {
    for (var i = 0; i < documents.length; ++i)
      if (pathOf(documents[i].doc) === path) return documents[i];
    return null;
  }
  function entryOf(doc) {
    for (var i = 0; i < documents.length; ++i)
      if (documents[i].doc === doc) return documents[i];
    return null;
  }
  function ancestors(node) {
    var list = [];
    for (; node; node = node.parentNode) list.unshift(node);
    return list;
  }
  function commonAncestor(nodes) {
    var common = ancestors(nodes[0]);
    for (var i = 1; i < nodes.length; ++i) {
      var other = ancestors(nodes[i]);
      var n = 0;
      while (n < common.length && n < other.length && common[n] === other[n]) ++n;
      common = common.slice(0, n);
    }
    return common[common.length - 1];
  }
  // New elements, and copies that took an id along (a split paragraph),
  // get ids of the surface's own.
  function numberNew(root) {
    var seen = {};
    var all = [root].concat(Array.prototype.slice.call(root.getElementsByTagName('*')));
    for (var i = 0; i < all.length; ++i) {
      var id = all[i].getAttribute('data-kid');
      if (!id || (seen[id] && i > 0)) { id = String(nextId++); all[i].setAttribute('data-kid', id); }
      seen[id] = true;
    }
  }
  // Pictures the program puts into a long page are fetched when they come
  // near the view. (Blocks off screen are laid out all the same: skipping
  // them made every edit cost the engine a layout of the whole page, at
  // times of seconds, more than laying them out once at load.)
  // How far from the view a waiting picture starts to come.
  var NEAR_VIEW = '1500px 0px';
  function holdPicturesOffScreen(entry) {
    var doc = entry.doc;
    // The engine's own lazy loading needs the page's scripts, which are
    // off: a waiting picture holds its source here until it comes near.
    entry.nearView = new doc.defaultView.IntersectionObserver(function (seen) {
      for (var i = 0; i < seen.length; ++i)
        if (seen[i].isIntersecting) fetchPicture(entry, seen[i].target);
    }, { rootMargin: NEAR_VIEW });
  }
  var waitingSources = new WeakMap(); // picture -> its "src"
  function fetchPicture(entry, img) {
    entry.nearView.unobserve(img);
    if (!waitingSources.has(img)) return;
    var src = waitingSources.get(img);
    waitingSources.delete(img);
    // Not the user's input: the records before it are kept, its own not.
    entry.records = entry.records.concat(entry.observer.takeRecords());
    img.setAttribute('src', src);
    entry.observer.takeRecords();
  }
  // A print shows the whole page: every picture held back comes at once,
  // and the bridge hears (with the request's number) when all pictures
  // have come or failed.
  function showAllPictures(request) {
    var coming = [];
    for (var d = 0; d < documents.length; ++d) {
      var entry = documents[d];
      var pictures = Array.prototype.slice.call(entry.doc.getElementsByTagName('img'));
      for (var i = 0; i < pictures.length; ++i) {
        if (entry.nearView) fetchPicture(entry, pictures[i]);
        if (!pictures[i].complete) coming.push(pictures[i].decode().catch(function () { }));
      }
    }
    Promise.all(coming).then(function () { if (bridge) bridge.picturesShown(request); });
    return coming.length;
  }
  var inertDocument = null;
  function inert() {
    if (!inertDocument) inertDocument = document.implementation.createHTMLDocument('');
    return inertDocument;
  }
  // The content of an element: the page's HTML, waiting pictures with
  // their sources.
  function contentOf(el) {
    var pictures = el.getElementsByTagName('img');
    var waiting = false;
    for (var i = 0; i < pictures.length && !waiting; ++i) waiting = waitingSources.has(pictures[i]);
    if (!waiting) return el.innerHTML;
    var copy = inert().importNode(el, true);
    var copies = copy.getElementsByTagName('img');
    for (var k = 0; k < pictures.length; ++k)
      if (waitingSources.has(pictures[k])) copies[k].setAttribute('src', waitingSources.get(pictures[k]));
    return copy.innerHTML;
  }
  // Pictures of new content wait until they come near the view, so that
  // pasted pictures far below it are neither fetched nor decoded: a
  // picture's fetch starts after the script that made it, and taking its
  // source before cancels it. Pictures the engine already holds came at
  // once and stay.
  function setContent(entry, el, content) {
    var fresh = keepsItsChildren(el) ? replaceDiffering(el, content) : null;
    if (fresh === null) {
      el.innerHTML = content;
      fresh = [el];
    }
    if (!entry.nearView || !/<img/i.test(content)) return;
    for (var f = 0; f < fresh.length; ++f) {
      if (fresh[f].nodeType !== 1) continue;
      var pictures = Array.prototype.slice.call(fresh[f].getElementsByTagName('img'));
      if (fresh[f].localName === 'img') pictures.push(fresh[f]);
      for (var i = 0; i < pictures.length; ++i) {
        var img = pictures[i];
        if (!img.hasAttribute('src') || img.hasAttribute('srcset') || img.complete) continue;
        waitingSources.set(img, img.getAttribute('src'));
        img.removeAttribute('src');
        entry.nearView.observe(img);
      }
    }
  }
  // A block pasted into a long page makes the body the patched element:
  // parsed anew whole, every block of the page would be styled and laid
  // out again. An element of more children than this keeps those whose
  // markup the new content repeats; below it the comparing cost more than
  // it saved, however long the new content (100 KB pasted into 50
  // paragraphs).
  var KEEP_FROM_CHILDREN = 300;
  function keepsItsChildren(el) {
    return el.childNodes.length > KEEP_FROM_CHILDREN
      && el.namespaceURI === 'http://www.w3.org/1999/xhtml'
      && el.ownerDocument.contentType === 'text/html';
  }
  // Elements whose state is more than their markup (a frame's document, a
  // field's value, a picture whose source waits here) come from the new
  // content always.
  var MADE_ANEW = 'iframe, frame, object, embed, input, textarea, select, video, audio, canvas';
  function holdsLiveState(node) {
    if (node.nodeType !== 1) return false;
    if (node.matches(MADE_ANEW) || node.querySelector(MADE_ANEW)) return true;
    var pictures = node.localName === 'img' ? [node] : node.getElementsByTagName('img');
    for (var i = 0; i < pictures.length; ++i) if (waitingSources.has(pictures[i])) return true;
    return false;
  }
  function sameMarkup(have, want) {
    if (have.nodeType !== want.nodeType) return false;
    if (have.nodeType !== 1) return have.nodeValue === want.nodeValue;
    return have.localName === want.localName && have.outerHTML === want.outerHTML;
  }
  // The page's child each child of the new content stays as: the one with
  // its id, or (no id) the one after the page's node of the child before.
  function keptChildren(el, wanted) {
    var byId = Object.create(null);
    for (var c = el.firstElementChild; c; c = c.nextElementSibling) {
      var id = c.getAttribute('data-kid');
      if (id && !(id in byId)) byId[id] = c;
    }
    var kept = new Set();
    var result = [];
    var previous = null;
    for (var w = wanted.firstChild; w; w = w.nextSibling) {
      var wantedId = w.nodeType === 1 ? w.getAttribute('data-kid') : null;
      var have = wantedId ? byId[wantedId]
        : result.length ? previous && previous.nextSibling : el.firstChild;
      var keep = have && !kept.has(have) && sameMarkup(have, w) && !holdsLiveState(have);
      if (keep) kept.add(have);
      previous = keep ? have : null;
      result.push(keep ? have : w);
    }
    return { nodes: result, kept: kept };
  }
  // The kept nodes that stay where they are: the longest run of them in
  // the page's order, so that the fewest move.
  function staying(el, nodes, kept) {
    var order = new Map();
    var i = 0;
    for (var c = el.firstChild; c; c = c.nextSibling) order.set(c, i++);
    var seq = [];
    for (var n = 0; n < nodes.length; ++n) if (kept.has(nodes[n])) seq.push(nodes[n]);
    var tails = [], before = new Array(seq.length);
    for (var k = 0; k < seq.length; ++k) {
      var lo = 0, hi = tails.length;
      while (lo < hi) {
        var mid = (lo + hi) >> 1;
        if (order.get(seq[tails[mid]]) < order.get(seq[k])) lo = mid + 1; else hi = mid;
      }
      before[k] = lo > 0 ? tails[lo - 1] : -1;
      tails[lo] = k;
    }
    var stay = new Set();
    for (var t = tails.length ? tails[tails.length - 1] : -1; t >= 0; t = before[t])
      stay.add(seq[t]);
    return stay;
  }
  // Sets the content with the fewest changes to the page's children; the
  // nodes that came from the new content.
  function replaceDiffering(el, content) {
    // Parsed in a document without a view: parsed in the page's own, even
    // detached, a paste into 5 000 paragraphs took half as long again.
    var wanted = inert().createElement(el.localName);
    wanted.innerHTML = content;
    var chosen = keptChildren(el, wanted);
    var stay = staying(el, chosen.nodes, chosen.kept);
    for (var c = el.firstChild; c;) {
      var next = c.nextSibling;
      if (!chosen.kept.has(c)) el.removeChild(c);
      c = next;
    }
    // New nodes go in by runs, each in one insertion.
    var run = el.ownerDocument.createDocumentFragment();
    var fresh = [];
    var cursor = el.firstChild;
    for (var n = 0; n < chosen.nodes.length; ++n) {
      var node = chosen.nodes[n];
      while (cursor && !stay.has(cursor)) cursor = cursor.nextSibling; // moves later
      if (!chosen.kept.has(node)) {
        run.appendChild(node);
        fresh.push(node);
        continue;
      }
      if (run.firstChild) el.insertBefore(run, cursor);
      if (node === cursor) cursor = cursor.nextSibling;
      else el.insertBefore(node, cursor);
    }
    if (run.firstChild) el.insertBefore(run, cursor);
    return fresh;
  }
  // The key-downs the page has seen and acted on (commands.js counts
  // them): each report says how far the program may take it as caught up.
  function keysActedOn() {
    var inner = window.kalvEditor && window.kalvEditor.internals;
    return inner && inner.keysActedOn ? inner.keysActedOn() : 0;
  }
  // Reports the input since the last report (and `also`, an element to
  // report whole) as the nearest element with an id that holds it all.
  function report(entry, also) {
    var records = entry.records.concat(entry.observer.takeRecords());
    entry.records = [];
    if (!bridge || patching || (!records.length && !also)) return;
    var targets = also ? [also] : [];
    for (var i = 0; i < records.length; ++i)
      targets.push(records[i].type === 'characterData' ? records[i].target.parentNode : records[i].target);
    var block = withId(commonAncestor(targets));
    var doc = entry.doc;
    if (!block || block === doc.documentElement || block === doc.head) block = doc.body;
    if (!block) return;
    numberNew(block);
    entry.observer.takeRecords();
    var attributes = [];
    for (var a = 0; a < block.attributes.length; ++a) {
      var attr = block.attributes[a];
      if (attr.name !== 'data-kid') attributes.push([attr.name, attr.value]);
    }
    if (waitingSources.has(block)) attributes.push(['src', waitingSources.get(block)]);
    // The program answers a report it reads otherwise than the surface
    // shows it by its number (kalvEditor.settle).
    entry.serial = (entry.serial || 0) + 1;
    bridge.changed(pathOf(doc), block.getAttribute('data-kid'), attributes, contentOf(block),
                   entry.serial, keysActedOn());
  }
  // Positions are characters of text from the start of an element, each
  // empty element that stands for content of its own counting as one: the
  // program counts the same in its tree.
  var ATOMIC = { AREA: 1, BR: 1, EMBED: 1, HR: 1, IMG: 1, INPUT: 1, WBR: 1 };
  function isAtomic(node) { return node.nodeType === 1 && ATOMIC[node.localName.toUpperCase()] === 1; }
  function units(node) {
    if (node.nodeType === 3 || node.nodeType === 4) return node.data.length;
    if (node.nodeType !== 1) return 0;
    if (isAtomic(node)) return 1;
    var n = 0;
    for (var c = node.firstChild; c; c = c.nextSibling) n += units(c);
    return n;
  }
  function unitsBefore(element, node, offset) {
    var n = 0;
    if (node.nodeType === 3 || node.nodeType === 4) n = offset;
    else for (var i = 0; i < offset && i < node.childNodes.length; ++i) n += units(node.childNodes[i]);
    for (var cur = node; cur && cur !== element; cur = cur.parentNode)
      for (var s = cur.previousSibling; s; s = s.previousSibling) n += units(s);
    return n;
  }
  // The position of an element as a node and an offset in it: the first of
  // the boundaries that have it (right after a picture that ends there, in
  // the picture's parent).
  function pointAt(element, offset) {
    var remaining = offset;
    var cur = element.firstChild;
    while (cur) {
      if (remaining <= 0) return { node: cur.parentNode, offset: indexOf(cur) };
      if (cur.nodeType === 3 || cur.nodeType === 4) {
        if (remaining <= cur.data.length) return { node: cur, offset: remaining };
        remaining -= cur.data.length;
      } else if (isAtomic(cur)) {
        if (remaining === 1) return { node: cur.parentNode, offset: indexOf(cur) + 1 };
        remaining -= 1;
      } else if (cur.nodeType === 1 && cur.firstChild) {
        cur = cur.firstChild;
        continue;
      }
      while (!cur.nextSibling) {
        cur = cur.parentNode;
        if (cur === element) return { node: element, offset: element.childNodes.length };
      }
      cur = cur.nextSibling;
    }
    return { node: element, offset: element.childNodes.length };
  }
  function indexOf(node) {
    var i = 0;
    for (var s = node.previousSibling; s; s = s.previousSibling) ++i;
    return i;
  }
  // The number of the program's last move of the selection the page took
  // (select, collapse): each selection report says it, so that the program
  // can tell a report made before its move from one made after.
  var programMoves = 0;
  function tookMove(move) {
    if (typeof move === 'number' && move > programMoves) programMoves = move;
  }
  // The element last selected whole by a press or by the program (a table),
  // reported as a control while the selection still holds just it.
  var whole = null;
  // A picture (or another element without content), a table, or the
  // element last selected whole, selected whole.
  function selectedControl(sel) {
    if (!sel || sel.rangeCount !== 1) return null;
    var range = sel.getRangeAt(0);
    if (range.startContainer !== range.endContainer || range.endOffset !== range.startOffset + 1)
      return null;
    var node = range.startContainer.childNodes[range.startOffset];
    return node && (isAtomic(node) || node === whole || node.localName === 'table')
      && node.hasAttribute('data-kid') ? node : null;
  }
  function selectWhole(doc, node) {
    whole = node;
    doc.defaultView.focus();
    var range = doc.createRange();
    range.selectNode(node);
    var sel = doc.getSelection();
    sel.removeAllRanges();
    sel.addRange(range);
  }
  // Keys typed into a document insert text only while an element of it
  // holds the focus, not merely the document: a selection made while the
  // page was not yet focused leaves none, and typing would do nothing.
  // The body, editable as the whole document is, takes it then.
  function keepEditingFocus(doc) {
    if (!doc.body || doc.body.localName !== 'body' || !doc.hasFocus() || doc.querySelector(':focus'))
      return;
    var sel = doc.getSelection();
    var ranges = [];
    for (var r = 0; sel && r < sel.rangeCount; ++r) ranges.push(sel.getRangeAt(r));
    doc.body.focus({ preventScroll: true });
    if (ranges.length) {
      sel.removeAllRanges();
      for (var k = 0; k < ranges.length; ++k) sel.addRange(ranges[k]);
    }
  }
  // A press on an area of an image map is one on the picture that shows the
  // map there.
  function pictureOfArea(area, x, y) {
    var map = area.parentNode;
    while (map && map.localName !== 'map') map = map.parentNode;
    if (!map) return null;
    var name = (map.getAttribute('name') || '').toUpperCase();
    var pictures = area.ownerDocument.getElementsByTagName('img');
    for (var i = 0; i < pictures.length; ++i) {
      var uses = (pictures[i].getAttribute('usemap') || '').replace(/^#/, '').toUpperCase();
      var r = pictures[i].getBoundingClientRect();
      if (uses === name && x >= r.left && x < r.right && y >= r.top && y < r.bottom)
        return pictures[i];
    }
    return null;
  }
  function reportSelection(doc) {
    keepEditingFocus(doc);
    if (!bridge) return;
    var sel = doc.getSelection();
    var control = selectedControl(sel);
    if (control) {
      var id = control.getAttribute('data-kid');
      bridge.selected(pathOf(doc), 'Control', id, 0, id, 0, keysActedOn(), programMoves);
      return;
    }
    if (!sel || sel.rangeCount === 0) {
      bridge.selected(pathOf(doc), 'None', '', 0, '', 0, keysActedOn(), programMoves);
      return;
    }
    var anchor = withId(sel.anchorNode);
    var focus = withId(sel.focusNode);
    bridge.selected(pathOf(doc), sel.isCollapsed ? 'None' : 'Text',
                    anchor ? anchor.getAttribute('data-kid') : '',
                    anchor ? unitsBefore(anchor, sel.anchorNode, sel.anchorOffset) : 0,
                    focus ? focus.getAttribute('data-kid') : '',
                    focus ? unitsBefore(focus, sel.focusNode, sel.focusOffset) : 0,
                    keysActedOn(), programMoves);
  }
  function watchInput(entry) {
    entry.observer.observe(entry.doc, { subtree: true, childList: true, characterData: true, attributes: true });
  }
  function attach(doc) {
    if (entryOf(doc)) return;
    var entry = { doc: doc, observer: null, records: [], nearView: null };
    // Typing is reported at its input event, which takes its records: what
    // comes here the engine changed with no input event after it (a line
    // break it puts into an emptied cell, say), reported as it comes.
    entry.observer = new MutationObserver(function (records) {
      if (patching) return;
      entry.records = entry.records.concat(records);
      report(entry);
    });
    watchInput(entry);
    holdPicturesOffScreen(entry);
    documents.push(entry);
    if (window.kalvEditor && window.kalvEditor.attached) window.kalvEditor.attached(entry);
    doc.addEventListener('beforeinput', function (e) {
      if (e.inputType === 'historyUndo' || e.inputType === 'historyRedo') e.preventDefault();
    }, true);
    // The caret's new place follows each change at once: an operation of
    // the program right after typing finds it where the typing left it.
    doc.addEventListener('input', function () {
      report(entry);
      reportSelection(doc);
    }, true);
    doc.addEventListener('selectionchange', function () { reportSelection(doc); });
    doc.defaultView.addEventListener('focus', function () { keepEditingFocus(doc); });
    // A press on a picture selects it whole, as a box the user can act on,
    // rather than putting the caret beside it.
    doc.addEventListener('mousedown', function (e) {
      var target = e.target;
      if (target && target.localName === 'area')
        target = pictureOfArea(target, e.clientX, e.clientY) || target;
      if (e.button !== 0 || !target || !isAtomic(target) || target.localName.toUpperCase() === 'BR')
        return;
      e.preventDefault();
      selectWhole(doc, target);
    }, true);
    var frames = doc.querySelectorAll('frame, iframe');
    // A page whose frames all point elsewhere is edited as a page; a
    // frameset of the site's own pages is edited in its frames alone (the
    // top document was made editable as it was created: editable.js).
    var ownFrames = Array.prototype.some.call(frames, function (frame) {
      return ownFrame(doc, frame);
    });
    doc.designMode = ownFrames ? 'off' : 'on';
    for (var f = 0; f < frames.length; ++f) {
      (function (frame) {
        frame.addEventListener('load', function () { attachFrame(frame); });
        if (frame.contentDocument && frame.contentDocument.readyState === 'complete'
            && frame.contentDocument.location.href !== 'about:blank')
          attachFrame(frame);
      })(frames[f]);
    }
  }
  function attachFrame(frame) {
    try { attach(frame.contentDocument); } catch (e) { }
    announce();
  }
  // Only a frame that shows a page of the view's own site holds the view
  // back: one pointing elsewhere (another host, about:blank, a base address
  // outside) is never loaded and has no document the view could edit.
  function ownFrame(doc, frame) {
    var url;
    try { url = new URL(frame.src); } catch (e) { return false; }
    return url.protocol === doc.location.protocol && url.host === doc.location.host;
  }
  function pending(doc) {
    var frames = doc.querySelectorAll('frame, iframe');
    for (var f = 0; f < frames.length; ++f) {
      if (!ownFrame(doc, frames[f])) continue;
      var d = frames[f].contentDocument;
      if (!d || !docOfPath(pathOf(d)) || d.readyState !== 'complete' || pending(d)) return true;
    }
    return false;
  }
  function announce() {
    if (!bridge || pending(document)) return;
    var paths = [];
    for (var i = 0; i < documents.length; ++i) paths.push(pathOf(documents[i].doc));
    bridge.loaded(paths);
  }
  // Each element with an id of a document by its id, in one walk of the
  // page: many patches look their elements up here, not each in a walk.
  function idIndex(doc) {
    var index = Object.create(null);
    var all = doc.querySelectorAll('[data-kid]');
    for (var i = 0; i < all.length; ++i) {
      var id = all[i].getAttribute('data-kid');
      if (!(id in index)) index[id] = all[i];
    }
    return index;
  }
  // An element of an index may have gone with an element patched before it
  // (a new one may hold its id now): the page is asked then.
  function elementOf(entry, id, index) {
    var el = index ? index[id] : null;
    if (el && el.isConnected && el.getAttribute('data-kid') === id) return el;
    return entry.doc.querySelector('[data-kid="' + id + '"]');
  }
  function setState(entry, el, attributes, content) {
    waitingSources.delete(el); // its attributes are the page's now
    var names = [];
    for (var a = 0; a < el.attributes.length; ++a) names.push(el.attributes[a].name);
    for (var n = 0; n < names.length; ++n) if (names[n] !== 'data-kid') el.removeAttribute(names[n]);
    for (var k = 0; k < attributes.length; ++k) el.setAttribute(attributes[k][0], attributes[k][1]);
    if (content !== null) setContent(entry, el, content); // null: the attributes alone
  }
  window.kalvEditor = {
    showAllPictures: showAllPictures,
    // Gives elements the program's states, in order: each patch is
    // [path, id, attributes, content]. The number of elements patched.
    // `reportsTaken` (by path) is the number of the last report of each
    // document that the program had read when it made the patches: input
    // reported after that was on its way while the program changed its
    // tree, and the program reads it after the patches were made. The
    // patched elements are reported again, as the patches leave them, so
    // that the program takes what the page shows in the end.
    applyAll: function (patches, reportsTaken) {
      var indexes = Object.create(null);
      var touched = [];
      var patched = [];
      var done = 0;
      // Input waiting unreported in a document patched now (the engine
      // changes the page without an input event at times) is reported
      // first: the patch's records are not kept, so it would be lost.
      for (var p = 0; p < patches.length; ++p) {
        var waiting = docOfPath(patches[p][0]);
        if (waiting && pendingInput(waiting)) report(waiting);
      }
      patching = true;
      try {
        for (var i = 0; i < patches.length; ++i) {
          var path = patches[i][0];
          var entry = docOfPath(path);
          if (!entry) continue;
          var index = null;
          if (patches.length > 4) index = indexes[path] || (indexes[path] = idIndex(entry.doc));
          var el = elementOf(entry, patches[i][1], index);
          if (!el) continue;
          // Unwatched while patched: the records of every node a patch
          // replaces would cost more than the patch.
          if (touched.indexOf(entry) < 0) {
            touched.push(entry);
            entry.observer.disconnect();
          }
          setState(entry, el, patches[i][2], patches[i][3]);
          patched.push([entry, el]);
          ++done;
        }
      } finally {
        for (var t = 0; t < touched.length; ++t) {
          touched[t].records = [];
          watchInput(touched[t]);
        }
        patching = false;
      }
      for (var r = 0; reportsTaken && r < patched.length; ++r) {
        var taken = reportsTaken[pathOf(patched[r][0].doc)];
        if (typeof taken === 'number' && (patched[r][0].serial || 0) > taken
            && patched[r][1].isConnected)
          report(patched[r][0], patched[r][1]);
      }
      return done;
    },
    apply: function (path, id, attributes, content, reportsTaken) {
      return window.kalvEditor.applyAll([[path, id, attributes, content]], reportsTaken) === 1;
    },
    // Puts the caret at a position of an element (see pointAt), or selects
    // the element whole: the program's move of that number.
    select: function (path, id, offset, whole, move) {
      tookMove(move);
      var entry = docOfPath(path);
      var el = entry ? entry.doc.querySelector('[data-kid="' + id + '"]') : null;
      if (!el) return false;
      if (whole) {
        selectWhole(entry.doc, el);
        return true;
      }
      var range = entry.doc.createRange();
      var point = pointAt(el, offset);
      range.setStart(point.node, point.offset);
      range.collapse(true);
      var sel = entry.doc.getSelection();
      sel.removeAllRanges();
      sel.addRange(range);
      return true;
    },
    // Puts the caret at a point of the view, in the frame's document found
    // there; false when no text is near.
    caretAt: function (x, y) {
      return caretRangeAt(x, y) !== null;
    },
    // The same, answering with the caret as a selection report names it:
    // [document path, element id, position]; null when no text is near.
    caretReportAt: function (x, y) {
      var range = caretRangeAt(x, y);
      if (!range) return null;
      var doc = range.startContainer.ownerDocument || range.startContainer;
      var own = withId(range.startContainer);
      if (!own) return null;
      return [pathOf(doc), own.getAttribute('data-kid'),
              unitsBefore(own, range.startContainer, range.startOffset)];
    },
    // Collapses the selection of a document to its end: the program's move
    // of that number.
    collapse: function (path, move) {
      tookMove(move);
      var entry = docOfPath(path);
      var sel = entry ? entry.doc.getSelection() : null;
      if (!sel || !sel.rangeCount) return false;
      sel.collapseToEnd();
      return true;
    },
    // Gives the keyboard focus to a document, its selection kept.
    focus: function (path) {
      var entry = docOfPath(path);
      if (!entry) return false;
      var sel = entry.doc.getSelection();
      var ranges = [];
      for (var r = 0; sel && r < sel.rangeCount; ++r) ranges.push(sel.getRangeAt(r));
      entry.doc.defaultView.focus();
      if (ranges.length) {
        sel.removeAllRanges();
        for (var k = 0; k < ranges.length; ++k) sel.addRange(ranges[k]);
      }
      keepEditingFocus(entry.doc);
      return entry.doc.hasFocus();
    }
  };
  // The innermost document at a point of the view, down through frames, the
  // element there and the point in that document's own coordinates (past
  // each frame's border); null when a frame there shows no document.
  function frameAt(x, y) {
    var doc = document;
    var el = doc.elementFromPoint(x, y);
    while (el && (el.localName === 'frame' || el.localName === 'iframe')) {
      var box = el.getBoundingClientRect();
      x -= box.left + el.clientLeft;
      y -= box.top + el.clientTop;
      doc = el.contentDocument;
      if (!doc) return null;
      el = doc.elementFromPoint(x, y);
    }
    return { doc: doc, el: el, x: x, y: y };
  }
  // Puts the caret at a point of the view, in the document of the frame
  // found there; the caret's range, null when no text is near.
  function caretRangeAt(x, y) {
    var at = frameAt(x, y);
    if (!at) return null;
    var doc = at.doc;
    var range = doc.caretRangeFromPoint(at.x, at.y);
    if (!range) return null;
    doc.defaultView.focus();
    var sel = doc.getSelection();
    sel.removeAllRanges();
    sel.addRange(range);
    return range;
  }
  // Changes of the surface's own that are no input: nothing is reported.
  function quietly(doc, change) {
    var entry = entryOf(doc);
    if (!entry) return;
    entry.records = entry.records.concat(entry.observer.takeRecords());
    patching = true;
    try { change(); } finally {
      entry.observer.takeRecords();
      patching = false;
    }
  }
  // Whether input of a document's is waiting to be reported.
  function pendingInput(entry) {
    entry.records = entry.records.concat(entry.observer.takeRecords());
    return entry.records.length > 0;
  }
  window.kalvEditor.internals = { documents: documents, pathOf: pathOf, withId: withId,
                                  docOfPath: docOfPath, report: report, pointAt: pointAt,
                                  pending: pendingInput, reportSelection: reportSelection,
                                  selectedControl: selectedControl, unitsBefore: unitsBefore,
                                  quietly: quietly, frameAt: frameAt, caretRangeAt: caretRangeAt,
                                  pictureOfArea: pictureOfArea,
                                  bridge: function () { return bridge; } };
  attach(document);
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.bridge;
    announce();
  });
})();
