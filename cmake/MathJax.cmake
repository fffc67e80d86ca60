# MathJax (TeX in, SVG out) for the math renderer's JavaScript engine, from the npm package
# pinned in third_party/package-lock.json, embedded under :/mathjax with its licence. Only the
# pieces that run without a browser are taken: startup, core, the lite DOM, TeX with all its
# extensions preloaded, and the SVG output with its TeX fonts.
function(tavora_add_mathjax target)
  set(es5 "${TAVORA_NODE_MODULES}/mathjax/es5")
  qt_add_resources(${target} tavora_mathjax PREFIX "/mathjax" BASE "${es5}" BIG_RESOURCES FILES
    "${es5}/startup.js" "${es5}/core.js" "${es5}/adaptors/liteDOM.js" "${es5}/input/tex-full.js"
    "${es5}/output/svg.js" "${es5}/output/svg/fonts/tex.js")
  qt_add_resources(${target} tavora_mathjax_license PREFIX "/mathjax" BASE "${TAVORA_NODE_MODULES}/mathjax"
    FILES "${TAVORA_NODE_MODULES}/mathjax/LICENSE")
endfunction()
