// The part of the surface's bridge that lets the user resize a picture whose
// image map must follow it (one with a map, or one of the program's diagram
// pictures): while such a picture is selected whole, eight handles are drawn
// over it, and dragging one reports the start and the end of the resize. The
// handles live outside the page's body and never reach the program's
// documents. It runs after bridge.js.
(function () {
  'use strict';
  var editor = window.kalvEditor;
  var inner = editor.internals;
  var SIZE = 7;
  var DIRECTIONS = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];
  var shown = null;    // { doc, img, box }
  var resizing = null; // the picture taken by a handle, with its size then

  function qualifies(img) {
    if (!img || img.nodeType !== 1 || img.localName.toUpperCase() !== 'IMG') return false;
    return (img.getAttribute('usemap') || '') !== ''
        || (img.getAttribute('name') || '').toUpperCase().indexOf('ZUN_') === 0;
  }
  function place(box, img) {
    var r = img.getBoundingClientRect();
    var view = img.ownerDocument.defaultView;
    box.style.left = (r.left + view.scrollX) + 'px';
    box.style.top = (r.top + view.scrollY) + 'px';
    box.style.width = r.width + 'px';
    box.style.height = r.height + 'px';
  }
  function handleBox(doc) {
    var box = doc.createElement('div');
    box.setAttribute('data-kalv-handles', '');
    box.setAttribute('contenteditable', 'false');
    box.style.cssText = 'position:absolute;margin:0;padding:0;box-sizing:border-box;'
      + 'outline:1px solid #000;pointer-events:none;z-index:2147483647;';
    DIRECTIONS.forEach(function (dir) {
      var handle = doc.createElement('div');
      handle.setAttribute('data-kalv-handle', dir);
      var x = dir.indexOf('w') >= 0 ? '0%' : dir.indexOf('e') >= 0 ? '100%' : '50%';
      var y = dir.indexOf('n') >= 0 ? '0%' : dir.indexOf('s') >= 0 ? '100%' : '50%';
      handle.style.cssText = 'position:absolute;box-sizing:border-box;width:' + SIZE + 'px;'
        + 'height:' + SIZE + 'px;left:' + x + ';top:' + y + ';transform:translate(-50%,-50%);'
        + 'background:#fff;border:1px solid #000;pointer-events:auto;cursor:' + dir + '-resize;';
      box.appendChild(handle);
    });
    return box;
  }
  function hide() {
    if (!shown) return;
    var box = shown.box;
    inner.quietly(shown.doc, function () { if (box.parentNode) box.parentNode.removeChild(box); });
    shown = null;
  }
  function show(doc, img) {
    if (!shown || shown.img !== img || !shown.box.isConnected) {
      hide();
      shown = { doc: doc, img: img, box: handleBox(doc) };
      inner.quietly(doc, function () { doc.documentElement.appendChild(shown.box); });
    }
    inner.quietly(doc, function () { place(shown.box, img); });
  }
  // The handles follow the selection of a document.
  function refresh(doc) {
    if (resizing) return;
    var img = inner.selectedControl(doc.getSelection());
    if (qualifies(img)) show(doc, img);
    else if (shown && shown.doc === doc) hide();
  }
  // After the program patched the page the picture may be another element,
  // or lie elsewhere.
  function follow() {
    if (!shown || resizing) return;
    var doc = shown.doc;
    var img = inner.selectedControl(doc.getSelection());
    if (qualifies(img)) show(doc, img);
    else hide();
  }
  function report(kind, doc, img, width, height) {
    var bridge = inner.bridge();
    if (bridge) bridge[kind](inner.pathOf(doc), img.getAttribute('data-kid') || '', width, height);
  }
  function track(e) {
    var r = resizing;
    var dx = e.clientX - r.x, dy = e.clientY - r.y;
    var width = r.width, height = r.height;
    if (r.dir.indexOf('e') >= 0) width += dx;
    if (r.dir.indexOf('w') >= 0) width -= dx;
    if (r.dir.indexOf('s') >= 0) height += dy;
    if (r.dir.indexOf('n') >= 0) height -= dy;
    width = Math.max(1, Math.round(width));
    height = Math.max(1, Math.round(height));
    inner.quietly(r.doc, function () {
      r.img.setAttribute('width', String(width));
      r.img.setAttribute('height', String(height));
      if (shown) place(shown.box, r.img);
    });
    return { width: width, height: height };
  }
  function restore(img, name, value) {
    if (value === null) img.removeAttribute(name);
    else img.setAttribute(name, value);
  }
  function start(e, doc, dir) {
    var img = shown.img;
    resizing = { doc: doc, img: img, dir: dir, x: e.clientX, y: e.clientY,
                 width: img.width, height: img.height,
                 widthText: img.getAttribute('width'), heightText: img.getAttribute('height') };
    report('resizeStarted', doc, img, img.width, img.height);
  }
  function end(e) {
    var size = track(e);
    var r = resizing;
    resizing = null;
    // The program writes the new size into its document and shows it from
    // there; until then the picture keeps the size its page gives it.
    inner.quietly(r.doc, function () {
      restore(r.img, 'width', r.widthText);
      restore(r.img, 'height', r.heightText);
    });
    report('resizeEnded', r.doc, r.img, size.width, size.height);
    follow();
  }
  function watch(entry) {
    var doc = entry.doc;
    doc.addEventListener('selectionchange', function () { refresh(doc); });
    doc.addEventListener('mousedown', function (e) {
      var dir = e.target && e.target.getAttribute ? e.target.getAttribute('data-kalv-handle') : null;
      if (!dir || e.button !== 0 || !shown || shown.doc !== doc) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      start(e, doc, dir);
    }, true);
    doc.addEventListener('mousemove', function (e) {
      if (!resizing || resizing.doc !== doc) return;
      e.preventDefault();
      track(e);
    }, true);
    doc.addEventListener('mouseup', function (e) {
      if (!resizing || resizing.doc !== doc) return;
      e.preventDefault();
      end(e);
    }, true);
    doc.defaultView.addEventListener('scroll', follow);
    doc.defaultView.addEventListener('resize', follow);
  }

  inner.documents.forEach(watch);
  var attached = editor.attached;
  editor.attached = function (entry) {
    if (attached) attached(entry);
    watch(entry);
  };
  var applyAll = editor.applyAll;
  editor.applyAll = function () {
    var done = applyAll.apply(editor, arguments);
    follow();
    return done;
  };
})();
