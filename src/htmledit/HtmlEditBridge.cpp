#include "HtmlEditBridge.h"

#include "HtmlEditBridgeCommands.h"
#include "HtmlSurfaceIds.h"

#include <QFile>

namespace {

// Runs in the top document in a world of its own (the page's scripts are
// off). It switches every document of the page to editing, numbers the
// elements the user makes, and reports each burst of input as the nearest
// element with an id that holds all its changes. Undo and redo are the
// program's: the surface's own are refused.
const char *const BridgeScript = R"JS(
(function () {
  'use strict';
  var bridge = null;
  var nextId = %1;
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
  function report(entry) {
    var records = entry.records.concat(entry.observer.takeRecords());
    entry.records = [];
    if (!bridge || patching || !records.length) return;
    var targets = [];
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
    bridge.changed(pathOf(doc), block.getAttribute('data-kid'), attributes, block.innerHTML);
  }
  function reportSelection(doc) {
    if (!bridge) return;
    var sel = doc.getSelection();
    var type = !sel || sel.rangeCount === 0 ? 'None' : (sel.isCollapsed ? 'None' : 'Text');
    var anchor = sel ? withId(sel.anchorNode) : null;
    var focus = sel ? withId(sel.focusNode) : null;
    bridge.selected(pathOf(doc), type, anchor ? anchor.getAttribute('data-kid') : '',
                    sel ? sel.anchorOffset : 0, focus ? focus.getAttribute('data-kid') : '',
                    sel ? sel.focusOffset : 0);
  }
  function attach(doc) {
    for (var i = 0; i < documents.length; ++i) if (documents[i].doc === doc) return;
    var entry = { doc: doc, observer: null, records: [] };
    entry.observer = new MutationObserver(function (records) {
      if (!patching) entry.records = entry.records.concat(records);
    });
    entry.observer.observe(doc, { subtree: true, childList: true, characterData: true, attributes: true });
    documents.push(entry);
    if (window.kalvEditor && window.kalvEditor.attached) window.kalvEditor.attached(entry);
    doc.addEventListener('beforeinput', function (e) {
      if (e.inputType === 'historyUndo' || e.inputType === 'historyRedo') e.preventDefault();
    }, true);
    doc.addEventListener('input', function () { report(entry); }, true);
    doc.addEventListener('selectionchange', function () { reportSelection(doc); });
    var frames = doc.querySelectorAll('frame, iframe');
    if (!frames.length) doc.designMode = 'on';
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
  function pending(doc) {
    var frames = doc.querySelectorAll('frame, iframe');
    for (var f = 0; f < frames.length; ++f) {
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
  window.kalvEditor = {
    apply: function (path, id, attributes, content) {
      var entry = docOfPath(path);
      var el = entry ? entry.doc.querySelector('[data-kid="' + id + '"]') : null;
      if (!el) return false;
      patching = true;
      try {
        var names = [];
        for (var a = 0; a < el.attributes.length; ++a) names.push(el.attributes[a].name);
        for (var n = 0; n < names.length; ++n) if (names[n] !== 'data-kid') el.removeAttribute(names[n]);
        for (var k = 0; k < attributes.length; ++k) el.setAttribute(attributes[k][0], attributes[k][1]);
        el.innerHTML = content;
        entry.observer.takeRecords();
        entry.records = [];
      } finally { patching = false; }
      return true;
    }
  };
  window.kalvEditor.internals = { documents: documents, pathOf: pathOf, withId: withId,
                                  bridge: function () { return bridge; } };
  attach(document);
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.bridge;
    announce();
  });
})();
)JS";

} // namespace

QString HtmlEditBridge::script()
{
    QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString text;
    if (channel.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(channel.readAll());
    return text + QLatin1Char('\n')
           + QString::fromLatin1(BridgeScript).arg(HtmlSurfaceIds::SurfaceRangeStart)
           + QString::fromLatin1(BridgeCommandScript);
}

void HtmlEditBridge::loaded(const QStringList &documents)
{
    Q_EMIT documentsLoaded(documents);
}

void HtmlEditBridge::changed(const QString &document, const QString &element,
                             const QVariantList &attributes, const QString &content)
{
    Q_EMIT elementChanged(document, element, attributes, content);
}

void HtmlEditBridge::selected(const QString &document, const QString &type, const QString &anchor,
                              int anchorOffset, const QString &focus, int focusOffset)
{
    Q_EMIT selectionChanged(document, type, anchor, anchorOffset, focus, focusOffset);
}

void HtmlEditBridge::states(const QString &document, const QVariantMap &states)
{
    Q_EMIT statesReported(document, states);
}

void HtmlEditBridge::commandDone(const QString &document, const QString &command, bool done)
{
    Q_EMIT commandFinished(document, command, done);
}
