#include "extract/form2.h"

#include "app/main_window.h"
#include "app/qt_text.h"
#include "common/messages.h"
#include "common/step_report.h"
#include "extract/between_extraction.h"
#include "extract/window_run_host.h"
#include "ui/centring.h"
#include "ui/twips.h"
#include "ui/window_pointer.h"
#include "word/document_texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lindenmoor {

Form2::Form2(Form1& main)
    : SecondaryWindow([&main] { return main.closing(); }, main.programFolder())
    , m_main(main)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Extract Between"));
    const Twips twips = Twips::forWidget(*this);
    // clang-format off
    Label2       = place(new QLabel(QStringLiteral("Start with:"), this), "Label2", {120, 180, 975, 255}, twips);
    Text3        = place(new QLineEdit(this), "Text3", {1200, 120, 3120, 345}, twips);
    Label6       = place(new QLabel(QStringLiteral("End with:"), this), "Label6", {120, 660, 975, 255}, twips);
    Text4        = place(new QLineEdit(this), "Text4", {1200, 600, 3120, 345}, twips);
    PushButton4  = place(new QPushButton(QStringLiteral("Start Extracting"), this), "PushButton4", {120, 1080, 3015, 405}, twips);
    PushButton11 = place(new QPushButton(QStringLiteral("Help"), this), "PushButton11", {3240, 1080, 1080, 405}, twips);
    PushButton1  = place(new QPushButton(QStringLiteral("Close"), this), "PushButton1", {120, 1560, 4200, 405}, twips);
    // clang-format on
    setTabOrder(Text3, Text4);
    Text3->setFocus();
    connect(PushButton4, &QPushButton::clicked, this, &Form2::PushButton4_Click);
    connect(PushButton11, &QPushButton::clicked, this, &Form2::PushButton11_Click);
    connect(PushButton1, &QPushButton::clicked, this, &Form2::PushButton1_Click);
    for (QPushButton* button : {PushButton1, PushButton4, PushButton11})
        pointer().showHandOver(*button);
    pointer().showArrowOver(*this);

    finishLoading({4440, 2025});
    centreOnScreen(*this);
}

void Form2::PushButton4_Click()
{
    if (m_running)
        return; // one run at a time; the first goes on
    m_running = true;
    PushButton4->setEnabled(false);
    StepReport report(
        procedureName("Form2", "PushButton4_Click"), reportThrough(m_main.platform()));
    {
        WindowRunHost host(m_main, pointer());
        const BetweenRun run{m_main.platform(), m_main.reader(), m_main.documents(),
            m_main.results(), m_main.resultOptions(), toUtf8(Text3->text()), toUtf8(Text4->text()),
            DocumentTexts::hardwareJobs()};
        runBetween(run, host, report);
    }
    PushButton4->setEnabled(true);
    m_running = false;
}

void Form2::PushButton11_Click()
{
    StepReport report(
        procedureName("Form2", "PushButton11_Click"), reportThrough(m_main.platform()));
    report.step(100, [&] { showMessage(m_main.platform(), betweenHelpText()); });
}

void Form2::PushButton1_Click()
{
    StepReport report(
        procedureName("Form2", "PushButton1_Click"), reportThrough(m_main.platform()));
    report.step(100, [&] { close(); });
}

} // namespace lindenmoor
