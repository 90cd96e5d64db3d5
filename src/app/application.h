#pragma once

#include "document.h"
#include "link/link.h"
#include "link/splitter.h"
#include "wall/wallmodel.h"

#include <memory>

class MessageBoxes;
class PortBackend;
class TForm2;

// The program's state objects and its windows, created once in a fixed
// order and kept until the end.
class Application
{
public:
    Application(MessageBoxes &boxes, PortBackend &backend);
    ~Application();

    // The main window first (its creation steps run before any other
    // window exists), then the dialogs.
    void createWindows();

    WallModel model;
    Document document;
    Link link;
    Splitter splitter;

    TForm2 *form2() const { return m_form2.get(); }

private:
    std::unique_ptr<TForm2> m_form2;
};
