// The formula module's side of MathEngine. Built into the module only (it includes Qt's
// JavaScript engine), never into the app.

#include "services/math_engine.h"

#include <QFile>
#include <QJSEngine>

namespace {

// Evaluated in this order after kConfig, because MathJax's startup script picks up a global
// MathJax object that already exists. Each later script builds on what the earlier ones put into
// the same global scope.
const char *const kScripts[] = {
    ":/mathjax/startup.js",   ":/mathjax/core.js",       ":/mathjax/adaptors/liteDOM.js",
    ":/mathjax/input/tex-full.js", ":/mathjax/output/svg.js", ":/mathjax/output/svg/fonts/tex.js",
};

// MathJax without a browser: the lite DOM adaptor, TeX in, SVG out, no extension loading
// (everything is preloaded), errors thrown instead of drawn, macro expansion bounded.
const char *const kConfig = R"JS(
this.MathJax = {
  loader: {load: []},
  startup: {typeset: false, ready: function () {}, adaptor: 'liteAdaptor', handler: 'HTMLHandler', document: ''},
  tex: {
    packages: {'[-]': ['noerrors', 'noundefined', 'autoload', 'require', 'html']},
    maxMacros: 1000,
    formatError: function (jax, err) { throw err; }
  },
  svg: {fontCache: 'none'}
};
)JS";

// defaultReady() is called here because the ready hook in kConfig is empty. texReset() drops
// equation numbers and labels, so one formula cannot change the next. The first character tells
// the outcome: 'S' goes before the markup inside the container node, 'E' before the message of an
// error that formatError threw.
const char *const kBridge = R"JS(
MathJax.startup.defaultReady();
function tavoraTexToSvg(tex, display) {
  try {
    MathJax.texReset();
    var node = MathJax.tex2svg(tex, {display: display});
    return 'S' + MathJax.startup.adaptor.innerHTML(node);
  } catch (e) {
    return 'E' + ((e && e.message) ? e.message : String(e));
  }
}
)JS";

class JsMathEngine : public MathEngine
{
public:
    // Stops at the first failing step. convert() needs a load() that answered true, since
    // m_convert is set only after every script has run.
    bool load(const Log &log) override
    {
        QJSValue config = m_engine.evaluate(QString::fromUtf8(kConfig));
        if (config.isError()) {
            log(QStringLiteral("[Math] config failed: ") + config.toString());
            return false;
        }
        for (const char *path : kScripts) {
            QFile file(QString::fromLatin1(path));
            if (!file.open(QIODevice::ReadOnly)) {
                log(QStringLiteral("[Math] missing ") + QString::fromLatin1(path));
                return false;
            }
            // The path goes along as the file name, so a script error can name its source.
            QJSValue r = m_engine.evaluate(QString::fromUtf8(file.readAll()), QString::fromLatin1(path));
            if (r.isError()) {
                log(QStringLiteral("[Math] loading ") + QString::fromLatin1(path) + QStringLiteral(" failed: ")
                    + r.toString());
                return false;
            }
        }
        QJSValue bridge = m_engine.evaluate(QString::fromUtf8(kBridge));
        if (bridge.isError()) {
            log(QStringLiteral("[Math] start failed: ") + bridge.toString());
            return false;
        }
        m_convert = m_engine.globalObject().property(QStringLiteral("tavoraTexToSvg"));
        return m_convert.isCallable();
    }

    QString convert(const QString &tex, bool display) override
    {
        // The TeX travels as a call argument, not as script text, so its backslashes and quotes
        // need no escaping.
        QJSValue out = m_convert.call({tex, display});
        // An interrupted call comes back as an error value rather than through the bridge's own
        // catch, so it gets its "E" here.
        return out.isError() ? QStringLiteral("E") + out.toString() : out.toString();
    }

    // The flag stays set until it is cleared, and until then further script calls abort as well.
    void setInterrupted(bool interrupted) override { m_engine.setInterrupted(interrupted); }
    bool isInterrupted() const override { return m_engine.isInterrupted(); }

private:
    // Declared before m_convert, so the function value is destroyed before the engine it belongs
    // to.
    QJSEngine m_engine;
    QJSValue m_convert;
};

} // namespace

extern "C" Q_DECL_EXPORT MathEngine *tavora_math_create_engine()
{
    // The caller owns the engine and deletes it.
    return new JsMathEngine;
}
