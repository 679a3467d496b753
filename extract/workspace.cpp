#include "extract/workspace.h"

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

Workspace::Run::Run(Workspace& workspace) noexcept
    : m_workspace(workspace)
    , m_outer(!workspace.m_busy)
{
    m_workspace.m_busy = true;
}

Workspace::Run::~Run()
{
    if (m_outer)
        m_workspace.m_busy = false;
}

} // namespace lindenmoor
