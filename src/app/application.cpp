#include "application.h"

#include "tform2.h"

Application::Application(MessageBoxes &boxes, PortBackend &backend)
    : link(backend, boxes), splitter(link)
{}

Application::~Application() = default;

void Application::createWindows()
{
    m_form2 = std::make_unique<TForm2>(model, link, splitter, document);
    m_form2->FormCreate();
}
