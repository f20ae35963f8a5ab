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
    Q_PROPERTY(int TabOrder READ tabOrder WRITE setTabOrder)
public:
    explicit TPageControl(QWidget *parent = nullptr);

    int tabOrder() const { return m_tabOrder; }
    void setTabOrder(int order) { m_tabOrder = order; }

private:
    int m_tabOrder = -1;
};
