// The chat view's side of the page: applies the operations the program queued, in order.
// Runs in the application world; the page's own scripts never run.
(function () {
  'use strict';

  var body = document.body;

  function elementById(id) {
    var found = document.getElementById(id);
    return found && body.contains(found) ? found : null;
  }

  window.SolvaneView = {
    // ops: [kind, argument] pairs; returns whether the body shows any text.
    apply: function (ops) {
      var scroll = false;
      for (var i = 0; i < ops.length; i++) {
        var op = ops[i], kind = op[0], element;
        if (kind === 'clear') {
          body.textContent = '';
        } else if (kind === 'append') {
          body.appendChild(SolvaneSanitizer.fragment(op[1]));
        } else if (kind === 'scroll') {
          scroll = true;
        } else if (kind === 'toText') {
          // The element loses its id and keeps its text only (its links become text).
          if ((element = elementById(op[1]))) {
            element.removeAttribute('id');
            element.textContent = element.textContent;
          }
        } else if (kind === 'empty') {
          if ((element = elementById(op[1]))) {
            element.removeAttribute('id');
            element.textContent = '';
          }
        }
      }
      if (scroll) window.scrollTo(0, body.scrollHeight);
      return /\S/.test(body.textContent);
    }
  };
})();
