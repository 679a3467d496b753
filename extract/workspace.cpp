/*
 * Holds one user's working state and brackets commands with Run. Only a Run made while the
 * workspace is idle sets busy, and only that Run clears it when destroyed, so nested Runs leave
 * the flag alone. Each busy change goes to the listeners registered when it starts. A jobs count
 * of zero becomes the hardware count.
 */
#include "extract/workspace.h"

#include "word/document_text_provider.h"
#include "word/document_texts.h"

namespace lindenmoor {

Workspace::Workspace(DocumentTextProvider& provider, unsigned jobs)
    : m_provider(provider)
{
    setJobs(jobs);
}

void Workspace::setJobs(unsigned jobs)
{
    m_jobs = jobs ? jobs : DocumentTexts::hardwareJobs();
}

ResultTarget& Workspace::resultTarget() noexcept
{
    return m_target ? *m_target : m_results;
}

int Workspace::addBusyListener(std::function<void(bool busy)> listener)
{
    m_busyListeners.emplace(m_nextListener, std::move(listener));
    return m_nextListener++;
}

void Workspace::removeBusyListener(int id)
{
    m_busyListeners.erase(id);
}

void Workspace::setBusy(bool busy)
{
    m_busy = busy;
    // A copy: a listener may remove itself.
    const auto listeners = m_busyListeners;
    for (const auto& [id, listener] : listeners)
        listener(busy);
}

Workspace::Run::Run(Workspace& workspace) noexcept
    : m_workspace(workspace)
    , m_outer(!workspace.m_busy)
{
    if (m_outer)
        m_workspace.setBusy(true);
}

Workspace::Run::~Run()
{
    if (m_outer)
        m_workspace.setBusy(false);
}

void Workspace::setTextEncoding(std::string name)
{
    // The provider gets the name before it is moved into the member; after the move the
    // parameter's contents are unspecified.
    m_provider.setTextEncoding(name);
    m_textEncoding = std::move(name);
}

} // namespace lindenmoor
