// The rolling banner's side of the page: a tip replaces the whole body, sanitized.
// Runs in the application world; the page's own scripts never run.
(function () {
  'use strict';

  window.SolvaneTip = {
    set: function (html) {
      var body = document.body;
      body.textContent = '';
      body.appendChild(SolvaneSanitizer.fragment(html));
    }
  };
})();
