// Runs as the surface's top document is created, before its first element,
// in the bridge's world. The page is read into a document that is already
// being edited, so that the engine styles each element once, as editable:
// switched on when the bridge starts, design mode had the engine style
// every element of a long page a second time (half a second for a site's
// index of 17 000 links). Until the bridge watches the page, no input may
// change it: the program would never hear of that change.
(function () {
  'use strict';
  document.designMode = 'on';
  document.addEventListener('beforeinput', function (e) {
    if (!window.kalvEditor) e.preventDefault();
  }, true);
})();
