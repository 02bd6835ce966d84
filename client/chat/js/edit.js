// The chat edit's side of the page: the editing frame "idEditbox" in design mode, the
// program's operations on it, and a mirror of its content sent to the program after every
// change, so the program reads the content without waiting. Runs in the application world.
(function () {
  'use strict';

  var frame = document.getElementById('idEditbox');
  var doc = frame && frame.contentDocument;
  var body = doc && doc.body;
  var bridge = null;
  var generation = 0;
  var PASTE_LIMIT = 2048;

  // The body as the program converts it. The browser keeps a trailing <br> in an edited
  // block only so the caret can stand on an empty line; it is not content.
  function bodyHtml() {
    if (!body) return '';
    var last = body.lastChild;
    if (last && last.nodeName === 'BR') {
      var copy = body.cloneNode(true);
      copy.removeChild(copy.lastChild);
      return copy.outerHTML;
    }
    return body.outerHTML;
  }

  function hasText() {
    return !!body && body.textContent.length > 0;
  }

  function report() {
    if (bridge) bridge.changed(generation, bodyHtml(), hasText());
  }

  function focus() {
    frame.contentWindow.focus();
    body.focus();
  }

  // Puts the nodes over the current selection (at the end when the selection is not in
  // the editor) and the caret after them.
  function insertAtSelection(fragment) {
    var selection = doc.getSelection();
    var range;
    if (selection && selection.rangeCount && body.contains(selection.getRangeAt(0).commonAncestorContainer)) {
      range = selection.getRangeAt(0);
    } else {
      range = doc.createRange();
      range.selectNodeContents(body);
      range.collapse(false);
    }
    range.deleteContents();
    var last = fragment.lastChild;
    range.insertNode(fragment);
    if (last && selection) {
      range = doc.createRange();
      range.setStartAfter(last);
      range.collapse(true);
      selection.removeAllRanges();
      selection.addRange(range);
    }
  }

  function insertHtml(html) {
    focus();
    body.appendChild(doc.createTextNode(' '));
    insertAtSelection(SolvaneSanitizer.fragment(html));
  }

  function applyFont(font) {
    var style = body.style;
    style.fontWeight = font.bold ? 'bold' : 'normal';
    style.fontStyle = font.italic ? 'italic' : 'normal';
    style.color = font.color;
    style.fontSize = font.size + 'pt';
    style.fontFamily = '"' + String(font.family).replace(/["\\]/g, '\\$&') + '"';
    style.textDecoration = font.underline ? 'underline' : 'none';
  }

  var operations = {
    insert: insertHtml,
    html: function (html) {
      body.textContent = '';
      body.appendChild(SolvaneSanitizer.fragment(html));
    },
    text: function (text) { body.textContent = text; },
    clear: function () { body.textContent = ''; },
    focus: focus,
    font: applyFont
  };

  window.SolvaneEdit = {
    run: function (gen, kind, argument) {
      if (!body) return false;
      generation = gen;
      operations[kind](argument);
      report();
      return true;
    }
  };

  if (body) {
    doc.designMode = 'on';
    body.setAttribute('style', frame.getAttribute('data-body-style') || '');

    doc.addEventListener('keydown', function (event) {
      // Enter never starts a new paragraph; during an input method's composition it
      // belongs to the input method.
      if (event.key !== 'Enter' || event.isComposing || event.keyCode === 229) return;
      event.preventDefault();
      if (event.ctrlKey) {
        var lineBreak = doc.createDocumentFragment();
        lineBreak.appendChild(doc.createElement('br'));
        var mark = lineBreak.appendChild(doc.createComment('  '));
        insertAtSelection(lineBreak);
        // At the end of the text the caret needs a placeholder line to stand on.
        if (!mark.nextSibling || (mark.nextSibling.nodeType === Node.TEXT_NODE && !mark.nextSibling.nextSibling &&
                                  !mark.nextSibling.data.trim())) {
          mark.parentNode.insertBefore(doc.createElement('br'), mark.nextSibling);
          var caret = doc.createRange();
          caret.setStartAfter(mark);
          caret.collapse(true);
          var selection = doc.getSelection();
          selection.removeAllRanges();
          selection.addRange(caret);
        }
      } else if (bridge) {
        bridge.enter(generation, bodyHtml(), hasText());
      }
    }, true);

    // Pasting always goes through the program, which inserts the clipboard's text as HTML.
    doc.addEventListener('paste', function (event) {
      event.preventDefault();
      if (bridge) bridge.paste();
    }, true);

    doc.addEventListener('drop', function (event) {
      event.preventDefault();
      var text = event.dataTransfer ? event.dataTransfer.getData('text/plain') : '';
      if (text) insertHtml(text.slice(0, PASTE_LIMIT));
    }, true);

    new MutationObserver(report).observe(doc.documentElement,
      {subtree: true, childList: true, characterData: true, attributes: true});
  }

  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.bridge;
    bridge.ready(!!body);
    report();
  });
})();
