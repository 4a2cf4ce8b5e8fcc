// The part of the surface's bridge that watches the borders of framesets:
// when the user has dragged one to new sizes, it reports the frameset and the
// size each of its frames took. Window resizes are not reported: they change
// no page. It runs after bridge.js and uses what that exposes.
(function () {
  'use strict';
  var editor = window.kalvEditor;
  var inner = editor.internals;
  // Each frame's [width, height], in order; null when the frameset holds
  // another frameset (it is no plain grid of frames).
  function frameSizes(frameset) {
    var sizes = [];
    for (var c = frameset.firstElementChild; c; c = c.nextElementSibling) {
      if (c.localName === 'frame') sizes.push([c.offsetWidth, c.offsetHeight]);
      else if (c.localName === 'frameset') return null;
    }
    return sizes;
  }
  function watchBorders(entry) {
    var doc = entry.doc;
    var dragged = null;
    var before = '';
    // A press on a frameset itself is a press on a border between frames.
    doc.addEventListener('mousedown', function (e) {
      var target = e.target;
      dragged = e.button === 0 && target && target.localName === 'frameset' ? target : null;
      before = dragged ? JSON.stringify(frameSizes(dragged)) : '';
    }, true);
    // Measured as the last move left the frames: the page's timers do not
    // run, and the release lands where the last move was.
    doc.addEventListener('mouseup', function () {
      var frameset = dragged;
      dragged = null;
      if (!frameset || !frameset.hasAttribute('data-kid')) return;
      var sizes = frameSizes(frameset);
      var bridge = inner.bridge();
      if (bridge && sizes && JSON.stringify(sizes) !== before)
        bridge.framesResized(inner.pathOf(doc), frameset.getAttribute('data-kid'), sizes);
    }, true);
  }
  var attached = editor.attached;
  editor.attached = function (entry) {
    if (attached) attached(entry);
    watchBorders(entry);
  };
  inner.documents.forEach(watchBorders);
})();
