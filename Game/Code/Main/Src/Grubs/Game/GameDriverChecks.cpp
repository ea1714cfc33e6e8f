/*
 * Tests whether the OpenGL driver offers what the game needs and tells the user in the system
 * language when it does not. CheckFramebufferObjects looks for an extension by name;
 * CheckShaderLimits compares the driver's program limits with a table and also writes the numbers
 * out. Both ask their questions inside a block that holds a GlProbeContext, keep the answers in
 * locals outside it, and judge them after the context is gone. S_OK means the test passed, E_FAIL
 * that it did not.
 */
#include "Grubs/Game/GameMain.h"

#include "Grubs/Game/GlProbeContext.h"

#include "XBase/StandardWrappers.h"
#include "xsogl/XOglExtensions.h"

#include "port/gl/GlFunctions.h"
#include "port/win32/Locale.h"
#include "port/window/MessageBox.h"

#include <cstdio>
#include <string>

namespace {

// One row of a message table. A table passed to ShowLocalisedBox needs its fallback row last,
// because that row is taken whatever its uLanguage says.
struct LocalisedBox
{
    uint16_t uLanguage;
    const char* pszCaption;
    const char* pszText;
};

// The texts keep their no-break spaces ("\u00a0"); English, the last row, stands for every other
// language.
constexpr LocalisedBox kExtensionBoxes[] = {
    {port::kLangGerman, "OpenGL-Erweiterung\u00a0unterstützen\u00a0fehlen",
     "Diese Anwendung erfordert\u00a0Grafikhardware, dass die\u00a0OpenGL-Erweiterung\u00a0\"GL_ARB_framebuffer_object\"unterstützt.\n\nBitte stellen Sie\u00a0sicher, dass Sie\u00a0die aktuellsten Treiber\u00a0für Ihre Hardware und\u00a0versuchen Sie es erneut.\n\nWenn das nicht\u00a0das Problem weiterhin besteht\u00a0dann\u00a0die Grafikkarte\u00a0nicht\u00a0in der Lage sein\u00a0für die Ausführung dieses\u00a0Spiels."},
    {port::kLangSpanish, "OpenGL\u00a0apoyo a la extensión\u00a0que falta",
     "Esta aplicación requiere que\u00a0el hardware\u00a0de gráficos compatible con\u00a0OpenGL\u00a0la\u00a0extensión \"GL_ARB_framebuffer_object\".\n\nPor favor,\u00a0asegúrate de que tienes\u00a0los últimos drivers para\u00a0el hardwarey vuelva a intentarlo.\n\nSi eso\u00a0no resuelve el\u00a0problema, entonces\u00a0la tarjeta gráfica\u00a0no\u00a0puede ser\u00a0capaz de ejecutar\u00a0este juego."},
    {port::kLangFrench, "Appui à la vulgarisation\u00a0OpenGL\u00a0manquants",
     "Cette application\u00a0nécessite un matériel\u00a0graphique qui supporte\u00a0l'OpenGL\u00a0extension \"GL_ARB_framebuffer_object\".\n\n\u00a0S'il vous plaît\u00a0assurez-vous d'avoir les derniers pilotes\u00a0pour votre matériel et\u00a0essayez à nouveau.\n\nSi cela ne\u00a0résout pas le problème, alors votre\u00a0carte graphique\u00a0peut ne pas être\u00a0capable de faire tourner\u00a0ce jeu."},
    {port::kLangItalian, "OpenGL\u00a0supporta l'estensione\u00a0mancanti",
     "Questa applicazione richiede\u00a0hardware grafico\u00a0che\u00a0supporta l'estensione\u00a0OpenGL \"GL_ARB_framebuffer_object\".\n\nSi prega di\u00a0assicurarsi di avere\u00a0i driver più recenti\u00a0per l'hardware\u00a0e riprovare.\n\nSe questo\u00a0non risolve il\u00a0problema allora\u00a0la scheda grafica\u00a0potrebbe non essere\u00a0in grado di eseguire\u00a0questo gioco."},
    {port::kLangJapanese, "欠落しているOpenGL拡張のサポート",
     "このアプリケーションは、OpenGLの拡張子\"GL_ARB_framebuffer_object\"をサポートするグラフィックスハードウェアが必要です。\n\nを使用しているハードウェア用の最新のドライバを持っているし、もう一度やり直して確認してください。それでも問題が解決しない場合は、お使いのグラフィックスカードは、このゲームを実行できる場合があります。"},
    {port::kLangRussian, "Ошибка. Отсутствует поддержка OpenGL Extension",
     "Для запуска игры требуется графическое аппаратное обеспечение, поддерживающее OpenGL extension \"GL_ARB_framebuffer_object\".\n\nПожалуйста, убедитесь, что на Вашем компьютере установлены последние версии драйверов для видеокарты и повторите попытку запуска.\n\nЕсли это не помогает решить проблему, значит Ваша видеокарта не удовлетворяет системным требованиям для запуска данной игры."},
    {port::kLangEnglish, "OpenGL extension support missing",
     "This application requires graphics hardware that supports the OpenGL extension 'GL_ARB_framebuffer_object'.\n\nPlease make sure you have the latest drivers for your hardware and try again.\n\nIf that doesn't resolve the problem then your graphics card may not be capable of running this game."},
};

// The languages differ from those of kExtensionBoxes: Polish has a row here and Japanese has none,
// so a Japanese system gets the English text for this box.
constexpr LocalisedBox kShaderBoxes[] = {
    {port::kLangGerman, "Ünterstützung für OpenGL Shader fehlt",
     "Deine Grafikkarte liegt unterhalb den Mindestanforderungen. Du könntest beim Spielen des Spieles Probleme mit der Grafik bekommen."},
    {port::kLangSpanish, "No se ha detectado el soporte OpenGL shader",
     "Tu tarjeta gráfica está por debajo de los requisitos mínimos. Es posible que encuentres algunos problemas gráficos durante el juego."},
    {port::kLangFrench, "Support de shader OpenGL manquant",
     "Les performances de votre carte graphique sont en-dessous des recommandations. Des problèmes graphiques sont à prévoir durant le jeu."},
    {port::kLangItalian, "Supporto shader OpenGL mancante",
     "La tua scheda grafica non soddisfa i requisiti minimi raccomandati. Potresti riscontrare dei problemi durante il gioco."},
    {port::kLangPolish, "Brak obsługi shadera OpenGL",
     "Twoja karta graficzna nie spełnia minimalnych wymagań sprzętowych. Podczas gry mogą wystąpić problemy z grafiką."},
    {port::kLangRussian, "Отсутствует поддержка шейдера OpenGL",
     "Ваша видеокарта не соответствует минимальным требованиям. В ходе игры могут возникнуть проблемы с графикой."},
    {port::kLangEnglish, "OpenGL shader support missing",
     "Your Graphics card is below minimum specifications. You may encounter some graphical issues while playing the game."},
};

// The box of the system language, English for every language the table lacks (the last row).
template <size_t N>
void ShowLocalisedBox(const LocalisedBox (&boxes)[N])
{
    // Rows are tried in order and the first match returns, so exactly one box is shown. The
    // address comparison recognises the last row, which ends the search for a language without a
    // row of its own.
    const uint16_t uLanguage = port::GetSystemPrimaryLanguage();
    for (const LocalisedBox& box : boxes)
        if (box.uLanguage == uLanguage || &box == &boxes[N - 1]) {
            port::ShowErrorMessageBox(box.pszCaption, box.pszText);
            return;
        }
}

// One limit, queried under the same eName for vertex and for fragment programs. The required
// values are minimums, and pszLabel is the name used in the written report.
struct ShaderLimit
{
    GLenum eName;
    int32_t nVertexRequired;
    int32_t nFragmentRequired;
    const char* pszLabel;
};

constexpr GLenum kMaxProgramInstructions = 0x88A1;
constexpr GLenum kMaxProgramAluInstructions = 0x880B;
constexpr GLenum kMaxProgramTexInstructions = 0x880C;
constexpr GLenum kMaxProgramTexIndirections = 0x880D;
constexpr GLenum kMaxProgramTemporaries = 0x88A5;
constexpr GLenum kMaxProgramParameters = 0x88A9;
constexpr GLenum kMaxProgramAttribs = 0x88AD;
// The two targets of glGetProgramivARB: each name above is asked once for each of them.
constexpr GLenum kVertexProgram = 0x8620;
constexpr GLenum kFragmentProgram = 0x8804;

// A requirement of 0 switches the test off for that side: the ALU and texture rows matter to
// fragment programs only, and a vertex value left at 0 still passes 0 >= 0. The row order is also
// the order of the lines in the report.
constexpr ShaderLimit kShaderLimits[] = {
    {kMaxProgramInstructions, 105, 750, "Max Instructions"},
    {kMaxProgramAluInstructions, 0, 750, "Max ALU Instructions"},
    {kMaxProgramTexInstructions, 0, 22, "Max Tex Instructions"},
    {kMaxProgramTexIndirections, 0, 19, "Max Tex Indirections"},
    {kMaxProgramTemporaries, 7, 22, "Max Temporaries"},
    {kMaxProgramParameters, 92, 88, "Max Parameters"},
    {kMaxProgramAttribs, 9, 9, "Max Attributes"},
};

using GetProgramiv = void (*)(GLenum eTarget, GLenum eName, GLint* pnValue);

}  // namespace

HRESULT CheckFramebufferObjects()
{
    // Declared outside the block so that the answer outlives the probe context, which is destroyed
    // before a message box can open.
    bool bSupported = false;
    {
        GlProbeContext context;
        // Whole tokens: a longer name that merely begins with the wanted one does not count.
        bSupported = IsExtensionAdvertised("GL_ARB_framebuffer_object") || IsExtensionAdvertised("GL_EXT_framebuffer_object");
    }
    // Either extension name is enough, although the message text names only the ARB one.
    if (bSupported) return S_OK;
    ShowLocalisedBox(kExtensionBoxes);
    return E_FAIL;
}

HRESULT CheckShaderLimits()
{
    // Zeroed first, so a limit the driver does not write stays 0 and fails wherever the
    // requirement is above 0.
    GLint anVertex[std::size(kShaderLimits)] = {};
    GLint anFragment[std::size(kShaderLimits)] = {};
    {
        GlProbeContext context;
        // An extension function pointer from wglGetProcAddress belongs to the context it was
        // fetched under, so it is fetched and called within this block.
        const auto pfnGet = reinterpret_cast<GetProgramiv>(port::gl::Gl().wglGetProcAddress("glGetProgramivARB"));
        // Without the function there are no numbers to compare or list, so this failure returns
        // with neither a report nor a box.
        if (!pfnGet) return E_FAIL;
        for (size_t i = 0; i < std::size(kShaderLimits); ++i) {
            pfnGet(kVertexProgram, kShaderLimits[i].eName, &anVertex[i]);
            pfnGet(kFragmentProgram, kShaderLimits[i].eName, &anFragment[i]);
        }
    }

    // All fourteen comparisons must hold. A driver with 128 vertex instructions (105 needed) but
    // 512 fragment instructions (750 needed) fails on the second alone.
    bool bEnough = true;
    for (size_t i = 0; i < std::size(kShaderLimits); ++i)
        bEnough = bEnough && anVertex[i] >= kShaderLimits[i].nVertexRequired &&
                  anFragment[i] >= kShaderLimits[i].nFragmentRequired;
    if (bEnough) return S_OK;

    // Lists every limit, also those that were met, so the report shows the whole state of the
    // driver. The fragment shortfall above reads "Max Instructions 512(750)".
    std::string report = "OpenGL information (requirements in brackets)\n\tVertex Shaders:\n";
    // Ample for one row: two tabs, a label of at most 20 characters, and two numbers with their
    // brackets come to about 40.
    char line[96];
    for (size_t i = 0; i < std::size(kShaderLimits); ++i) {
        std::snprintf(line, sizeof line, "\t\t%s %d(%d)\n", kShaderLimits[i].pszLabel, anVertex[i],
                      kShaderLimits[i].nVertexRequired);
        report += line;
    }
    report += "\tFragment Shaders:\n";
    for (size_t i = 0; i < std::size(kShaderLimits); ++i) {
        std::snprintf(line, sizeof line, "\t\t%s %d(%d)\n", kShaderLimits[i].pszLabel, anFragment[i],
                      kShaderLimits[i].nFragmentRequired);
        report += line;
    }
    // Goes to stderr first, so the numbers are still to be had when the file cannot be opened;
    // that case is passed over, and the box and the result stay the same.
    std::fputs(report.c_str(), stderr);
    if (FILE* pFile = QelFopen("OglInfo.txt", "wb")) {
        std::fprintf(pFile, "%s", report.c_str());
        std::fclose(pFile);
    }
    ShowLocalisedBox(kShaderBoxes);
    return E_FAIL;
}
