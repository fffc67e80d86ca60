#pragma once

#include "widgets/common/stand_in_page.h"

// Stands in for the notebooks tab until the notebooks arrive; opening it makes the notes'
// state object.
class NotebooksMain : public StandInPage
{
    Q_OBJECT
public:
    explicit NotebooksMain(QWidget *parent = nullptr);
};
