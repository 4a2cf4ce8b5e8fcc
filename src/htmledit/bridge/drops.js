// The part of the surface's bridge that serves dragging and dropping: it
// reports when a drag of a document's selection (or of a picture) begins and
// ends, and puts the caret where something is dropped, telling where that is.
// It runs after bridge.js.
(function () {
  'use strict';
  var editor = window.kalvEditor;
  var inner = editor.internals;

  function idOf(node) { return node.getAttribute('data-kid'); }
  // What is dragged, as the selection reports are made: a picture dragged
  // by itself is selected whole.
  function dragged(doc, target) {
    var sel = doc.getSelection();
    var control = inner.selectedControl(sel);
    if (!control && target && target.nodeType === 1 && target.localName === 'img'
        && target.hasAttribute('data-kid'))
      control = target;
    if (control) return ['Control', idOf(control), 0, idOf(control), 0];
    if (!sel || !sel.rangeCount || sel.isCollapsed) return null;
    var anchor = inner.withId(sel.anchorNode), focus = inner.withId(sel.focusNode);
    if (!anchor || !focus) return null;
    return ['Text', idOf(anchor), inner.unitsBefore(anchor, sel.anchorNode, sel.anchorOffset),
            idOf(focus), inner.unitsBefore(focus, sel.focusNode, sel.focusOffset)];
  }
  function watch(entry) {
    var doc = entry.doc;
    doc.addEventListener('dragstart', function (e) {
      var bridge = inner.bridge();
      var what = dragged(doc, e.target);
      if (bridge && what)
        bridge.dragStarted(inner.pathOf(doc), what[0], what[1], what[2], what[3], what[4]);
    }, true);
    doc.addEventListener('dragend', function () {
      var bridge = inner.bridge();
      if (bridge) bridge.dragEnded(inner.pathOf(doc));
    }, true);
  }

  inner.documents.forEach(watch);
  var attached = editor.attached;
  editor.attached = function (entry) {
    if (attached) attached(entry);
    watch(entry);
  };
  // Where each document of the view lies, in the view's pixels: its path,
  // its box past its frames' borders and how deep in frames it stands.
  editor.documentBoxes = function () {
    return inner.documents.map(function (entry) {
      var win = entry.doc.defaultView, x = 0, y = 0, depth = 0;
      for (var frame = win.frameElement; frame;
           frame = frame.ownerDocument.defaultView.frameElement) {
        var box = frame.getBoundingClientRect();
        x += box.left + frame.clientLeft;
        y += box.top + frame.clientTop;
        ++depth;
      }
      return { document: inner.pathOf(entry.doc), x: x, y: y, width: win.innerWidth,
               height: win.innerHeight, depth: depth };
    });
  };
  // Puts the caret at a point of the view (in the frame's document there)
  // and answers where it stands: the document, the element and the position
  // in it; null when no text of ours is near.
  editor.dropAt = function (x, y) {
    var range = inner.caretRangeAt(x, y);
    var own = range ? inner.withId(range.startContainer) : null;
    if (!own) return null;
    var doc = own.ownerDocument;
    return { document: inner.pathOf(doc), element: idOf(own),
             offset: inner.unitsBefore(own, range.startContainer, range.startOffset) };
  };
})();
