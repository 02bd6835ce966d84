// Sanitizer of every HTML text our pages insert. Chat fragments come from other members
// and the server, so the views are default-deny: the markup the fragment builders make
// stays; scripts, event handlers, forms, remote addresses and styles that could cover the
// window go. Pictures are allowed only from the program folder, through our own scheme.
// Runs in the application world; SOLVANE_PROGRAM_FOLDER is set by the prelude.
(function () {
  'use strict';

  var PICTURE_BASE = 'solvane://app/pic/';
  var PICTURE_TYPES = /\.(?:gif|png|jpe?g|bmp)$/i;
  var LINK_TARGETS = /^(?:id|rm|mic|mic1|https?):/i;
  // Text a member or the server supplied: member links and web links at most.
  var FOREIGN_LINK_TARGETS = /^(?:id|https?):/i;
  // The marks around foreign text in a fragment (shared/FormatInfo.h).
  var FOREIGN_BEGIN = '\x01';
  var FOREIGN_END = '\x02';
  var FOREIGN_MARK = /[\x01\x02]/;
  // Stands in the fragment's own markup for a foreign part until that part is sanitized.
  var SLOT_PREFIX = 'solvane-foreign-';
  var WEB_ADDRESS = /^https?:/i;

  var folder = String(SOLVANE_PROGRAM_FOLDER || '').replace(/\\/g, '/');
  if (folder && folder.slice(-1) !== '/') folder += '/';

  // A picture under the program folder (or already one of our addresses) as our address.
  function pictureUrl(src) {
    var path = String(src).trim().replace(/\\/g, '/');
    var relative;
    if (path.lastIndexOf(PICTURE_BASE, 0) === 0) {
      try {
        relative = decodeURIComponent(path.slice(PICTURE_BASE.length));
      } catch (e) {
        return null;
      }
    } else if (folder && path.lastIndexOf(folder, 0) === 0) {
      relative = path.slice(folder.length);
    } else {
      return null;
    }
    if (!PICTURE_TYPES.test(relative)) return null;
    var parts = relative.replace(/\\/g, '/').split('/');
    var out = [];
    for (var i = 0; i < parts.length; i++) {
      if (parts[i] === '') continue;
      if (parts[i] === '.' || parts[i] === '..') return null;
      out.push(encodeURIComponent(parts[i]));
    }
    return out.length ? PICTURE_BASE + out.join('/') : null;
  }

  // Sizes: a number with an optional unit, capped so nothing grows over the window.
  function sizeWithin(value, maxPx, maxPercent) {
    var m = /^(\d+(?:\.\d+)?)(px|pt|em|%)?$/i.exec(String(value).trim());
    if (!m) return false;
    var n = parseFloat(m[1]);
    switch ((m[2] || 'px').toLowerCase()) {
      case 'px': return n <= maxPx;
      case 'pt': return n * 4 / 3 <= maxPx;
      case 'em': return n * 16 <= maxPx;
      default: return n <= maxPercent;
    }
  }

  var FONT_SIZE_WORDS = /^(?:xx-small|x-small|small|medium|large|x-large|xx-large|smaller|larger)$/i;
  var KEPT_PROPERTIES = {
    'color': 1, 'background-color': 1, 'font-family': 1, 'font-size': 1, 'font-weight': 1,
    'font-style': 1, 'font-variant': 1, 'text-decoration': 1, 'text-align': 1,
    'vertical-align': 1, 'white-space': 1, 'width': 1, 'height': 1, 'padding': 1,
    'padding-top': 1, 'padding-right': 1, 'padding-bottom': 1, 'padding-left': 1
  };

  function valueAllowed(name, value) {
    // No functions (url(), expression(), var()), escapes, comments or extra rules.
    if (/[\\(){}<>@!;]|\/\*/.test(value)) return false;
    if (name === 'font-size') return FONT_SIZE_WORDS.test(value) || sizeWithin(value, 64, 400);
    if (name === 'width' || name === 'height') return value.toLowerCase() === 'auto' || sizeWithin(value, 1000, 100);
    if (name.lastIndexOf('padding', 0) === 0) {
      var parts = value.split(/\s+/);
      for (var i = 0; i < parts.length; i++) if (!sizeWithin(parts[i], 50, 10)) return false;
      return true;
    }
    return true;
  }

  // The old engine read "font: bold" and "font: 11pt" alone as the shorthand; ours needs
  // longhands for them.
  function expandFont(value, out) {
    var family = [];
    value.trim().split(/\s+/).forEach(function (token) {
      var t = token.toLowerCase();
      if (!t || t === 'normal') return;
      if (/^(?:bold|bolder|lighter|[1-9]00)$/.test(t)) out.push(['font-weight', t]);
      else if (/^(?:italic|oblique)$/.test(t)) out.push(['font-style', t]);
      else if (/^\d+(?:\.\d+)?(?:pt|px|em|%)$/.test(t) || FONT_SIZE_WORDS.test(t)) out.push(['font-size', t]);
      else family.push(token);
    });
    if (family.length) out.push(['font-family', family.join(' ')]);
  }

  var scratch = document.createElement('span');

  // Keeps the declarations of the allowlist. Accepts the old engine's "color=red" and
  // colours without "#", which the fragment builders and peers write.
  function filterStyle(style) {
    var declarations = [];
    String(style).split(';').forEach(function (declaration) {
      var m = /^\s*([A-Za-z-]+)\s*[:=]\s*([\s\S]*?)\s*$/.exec(declaration);
      if (!m) return;
      var name = m[1].toLowerCase();
      if (name === 'font') expandFont(m[2], declarations);
      else declarations.push([name, m[2]]);
    });
    scratch.removeAttribute('style');
    declarations.forEach(function (d) {
      var name = d[0], value = d[1];
      if (!KEPT_PROPERTIES[name] || !valueAllowed(name, value)) return;
      if ((name === 'color' || name === 'background-color') && /^(?:[0-9a-f]{3}|[0-9a-f]{6})$/i.test(value))
        value = '#' + value;
      scratch.style.setProperty(name, value);
    });
    return scratch.style.cssText;
  }

  var CONFIG = {
    ALLOWED_TAGS: ['font', 'span', 'a', 'img', 'br', 'table', 'thead', 'tbody', 'tfoot', 'tr',
                   'td', 'th', 'marquee', 'b', 'i', 'u', 's', 'strong', 'em', 'sub', 'sup', 'p',
                   'div', 'center', 'nobr'],
    ALLOWED_ATTR: ['style', 'class', 'id', 'name', 'title', 'href', 'src', 'target', 'align',
                   'valign', 'nowrap', 'width', 'height', 'cellpadding', 'cellspacing',
                   'border', 'color', 'face', 'size', 'bgcolor', 'scrollamount',
                   'scrolldelay', 'direction', 'behavior', 'loop'],
    ALLOWED_URI_REGEXP: /^(?:(?:id|rm|mic|mic1|https?):|solvane:\/\/app\/pic\/)/i,
    // Attributes that hold no address: without this DOMPurify checks their values against
    // the address pattern above and drops them ("red", "100%", "2").
    ADD_URI_SAFE_ATTR: ['align', 'valign', 'nowrap', 'width', 'height', 'cellpadding', 'cellspacing',
                        'border', 'color', 'face', 'size', 'bgcolor', 'scrollamount', 'scrolldelay',
                        'direction', 'behavior', 'loop'],
    ALLOW_DATA_ATTR: false,
    // Sanitized where it was parsed: nothing is serialized and parsed again.
    IN_PLACE: true
  };

  // True while a foreign part is sanitized.
  var foreign = false;

  DOMPurify.setConfig(CONFIG);
  DOMPurify.addHook('uponSanitizeAttribute', function (node, data) {
    var tag = node.nodeName.toLowerCase();
    var name = data.attrName;
    var value = data.attrValue;
    if (foreign && (name === 'id' || name === 'name')) {
      // The ids our code looks elements up by exist only in our own markup.
      data.keepAttr = false;
    } else if (name === 'src') {
      var url = tag === 'img' ? pictureUrl(value) : null;
      if (url) data.attrValue = url;
      else data.keepAttr = false;
    } else if (name === 'href') {
      if (tag !== 'a' || !(foreign ? FOREIGN_LINK_TARGETS : LINK_TARGETS).test(value)) data.keepAttr = false;
    } else if (name === 'style') {
      data.attrValue = filterStyle(value);
      if (!data.attrValue) data.keepAttr = false;
    } else if (name === 'target') {
      // Read with the address in afterSanitizeAttributes; never kept, no window opens.
      data.keepAttr = false;
    } else if (name === 'width' || name === 'height') {
      if (!sizeWithin(value, 1000, 100)) data.keepAttr = false;
    }
  });

  // A web address is a link only where it asked for a new window (the top-up and upgrade
  // links): those open in the system browser. Elsewhere clicking it did nothing, so it
  // stays plain text.
  DOMPurify.addHook('beforeSanitizeAttributes', function (node) {
    if (node.nodeName === 'A')
      node.__solvaneNewWindow = String(node.getAttribute('target') || '').trim().toLowerCase() === '_blank';
  });
  DOMPurify.addHook('afterSanitizeAttributes', function (node) {
    if (node.nodeName !== 'A') return;
    var href = node.getAttribute('href');
    if (href && WEB_ADDRESS.test(href) && !node.__solvaneNewWindow) node.removeAttribute('href');
    delete node.__solvaneNewWindow;
  });

  // Splits a fragment into its own markup, with a slot element where each foreign part
  // was, and the foreign parts. A begin mark without its end makes the rest foreign; stray
  // end marks are dropped.
  function splitForeign(html) {
    var own = '';
    var parts = [];
    var at = 0;
    while (at < html.length) {
      var begin = html.indexOf(FOREIGN_BEGIN, at);
      var ownText = html.slice(at, begin < 0 ? html.length : begin);
      own += ownText.split(FOREIGN_END).join('');
      if (begin < 0) break;
      var end = html.indexOf(FOREIGN_END, begin + 1);
      var part = html.slice(begin + 1, end < 0 ? html.length : end);
      own += '<span id="' + SLOT_PREFIX + parts.length + '"></span>';
      parts.push(part.split(FOREIGN_BEGIN).join(''));
      at = end < 0 ? html.length : end + 1;
    }
    return { own: own, parts: parts };
  }

  function sanitizeForeign(root) {
    foreign = true;
    try {
      DOMPurify.sanitize(root);
    } finally {
      foreign = false;
    }
  }

  window.SolvaneSanitizer = {
    // A fragment of the HTML text, sanitized, ready to be inserted anywhere. It is parsed
    // into a document of its own without a window, where nothing loads or runs. A fresh
    // document each time: a document keeps every node iterator made over it, and each
    // removal in it visits them all. Foreign parts are parsed and sanitized apart from
    // the markup around them, so they cannot close it or reach into it.
    fragment: function (html) {
      html = String(html);
      var inert = document.implementation.createHTMLDocument('');
      var root = inert.createElement('div');
      if (!FOREIGN_MARK.test(html)) {
        root.innerHTML = html;
        DOMPurify.sanitize(root);
      } else {
        var split = splitForeign(html);
        root.innerHTML = split.own;
        DOMPurify.sanitize(root);
        for (var i = 0; i < split.parts.length; i++) {
          var slot = root.querySelector('#' + SLOT_PREFIX + i);
          if (!slot) continue;
          var box = inert.createElement('div');
          box.innerHTML = split.parts[i];
          sanitizeForeign(box);
          while (box.firstChild) slot.parentNode.insertBefore(box.firstChild, slot);
          slot.parentNode.removeChild(slot);
        }
      }
      var fragment = inert.createDocumentFragment();
      while (root.firstChild) fragment.appendChild(root.firstChild);
      return fragment;
    },
    pictureUrl: pictureUrl
  };
})();
