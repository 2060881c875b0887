// The JavaScript linter's rules for the web page's own code (scripts/lint runs it with the
// tools of web/lint/package-lock.json): ESLint's recommended rules, with the globals each
// kind of file really has.
const js = require('@eslint/js');
const globals = require('globals');

// What emscripten's output gives the code that runs inside it (the --pre-js file and
// the --js-library files): the Module object, the file system, the heap views and
// the runtime's helpers.
const emscripten = {
  Module: 'writable', FS: 'readonly', GL: 'readonly', GLctx: 'readonly', HEAPU32: 'readonly',
  UTF8ToString: 'readonly', stringToUTF8: 'readonly', stackSave: 'readonly', stackRestore: 'readonly',
  callMain: 'readonly', IDBFS: 'readonly', addRunDependency: 'readonly', removeRunDependency: 'readonly',
};

module.exports = [
  js.configs.recommended,
  {
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    rules: {
      // An unused argument names what the caller passes (a callback's signature).
      'no-unused-vars': ['error', { args: 'none', caughtErrors: 'none' }],
      eqeqeq: ['error', 'always'],
      'no-var': 'off',  // the page's code is written for every browser the game runs in
    },
  },
  {
    // The library files: each function is copied into emscripten's output on its own,
    // so it may name only the runtime's globals and its declared dependencies.
    files: ['web/*-library.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.browser, ...emscripten, mergeInto: 'readonly', LibraryManager: 'readonly',
                 gameFramebuffers: 'readonly' },
    },
  },
  {
    // The --pre-js file makes the Module object that emscripten's output then fills in.
    files: ['web/pre.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser, ...emscripten, Module: 'off' } },
  },
  {
    // The service worker is a template: web/make-site.py fills in its {{NAME}}s (lists
    // and names). Each is read as an empty list of its own length, so the findings'
    // columns stay true.
    files: ['web/sw.js'],
    processor: {
      preprocess: (text) => [text.replace(/\{\{[^}]*\}\}/g, (m) => '[' + ' '.repeat(m.length - 2) + ']')],
      postprocess: (messages) => messages.flat(),
      supportsAutofix: false,
    },
    languageOptions: { sourceType: 'script', globals: { ...globals.serviceworker } },
  },
  {
    files: ['**/*.cjs'],
    languageOptions: { sourceType: 'commonjs', globals: { ...globals.node } },
  },
  {
    // The browser test's stages (and the browser crash trials) also hand functions to the
    // page, which run there.
    files: ['web/test/**/*.cjs', 'tools/crash/*.cjs'],
    languageOptions: { globals: { ...globals.browser, ...emscripten } },
  },
];
