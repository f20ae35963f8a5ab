#pragma once

#include <QTabWidget>

// One page of a page control; its caption is the tab's text.
class TTabSheet : public QWidget
{
    Q_OBJECT
public:
    explicit TTabSheet(QWidget *parent = nullptr);
};

// Pages with tabs along the top.
class TPageControl : public QTabWidget
{
    Q_OBJECT
public:
    explicit TPageControl(QWidget *parent = nullptr);
};
