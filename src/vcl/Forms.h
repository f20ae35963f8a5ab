#pragma once

#include "Application.h"
#include "Classes.h"

#include <QMainWindow>
#include <QSize>

class FormWindow;
class QEventLoop;

// The base of every window. The form description sets the window's settings through the
// properties below, which Qt Designer shows and keeps; Loaded() applies them once every component
// exists, binds the handlers the description names and builds the focus chain from the
// components' TabOrder numbers, each counted within its parent (-1, the default, for none).
// A form is a QMainWindow rather than a QDialog because a dialog closes on Esc and clicks a
// default button on Enter, and these windows do neither.
class TForm : public QMainWindow
{
    Q_OBJECT
public:
    enum TFormBorderStyle { bsSingle, bsSizeable };
    Q_ENUM(TFormBorderStyle)
    enum TBorderIcon { biSystemMenu = 0x1, biMinimize = 0x2, biMaximize = 0x4 };
    Q_DECLARE_FLAGS(TBorderIcons, TBorderIcon)
    Q_FLAG(TBorderIcons)
    enum TPosition { poDesigned, poScreenCenter };
    Q_ENUM(TPosition)
    enum TColor { clBtnFace, clWindow };
    Q_ENUM(TColor)
    Q_PROPERTY(TFormBorderStyle BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(TBorderIcons BorderIcons READ borderIcons WRITE setBorderIcons)
    Q_PROPERTY(TPosition Position READ position WRITE setPosition)
    Q_PROPERTY(TColor Color READ color WRITE setColor)
    Q_PROPERTY(QString FontName READ fontName WRITE setFontName)
    Q_PROPERTY(int FontHeight READ fontHeight WRITE setFontHeight)
    Q_PROPERTY(int ClientWidth READ clientWidth WRITE setClientWidth)
    Q_PROPERTY(int ClientHeight READ clientHeight WRITE setClientHeight)
    Q_PROPERTY(int Width READ designedWidth WRITE setWidth)
    Q_PROPERTY(int Height READ designedHeight WRITE setHeight)

    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    void setBorderStyle(TFormBorderStyle style) { m_borderStyle = style; }
    void setBorderIcons(TBorderIcons icons) { m_borderIcons = icons; }
    void setPosition(TPosition position) { m_position = position; }
    void setColor(TColor color) { m_color = color; }
    void setFontName(const QString &name)
    {
        m_fontName = name;
        applyFont();
    }
    void setFontHeight(int height)
    {
        m_fontHeight = height;
        applyFont();
    }
    void setClientWidth(int width) { m_clientSize.setWidth(width); }
    void setClientHeight(int height) { m_clientSize.setHeight(height); }
    void setWidth(int width) { m_outerSize.setWidth(width); }
    void setHeight(int height) { m_outerSize.setHeight(height); }

    TFormBorderStyle borderStyle() const { return m_borderStyle; }
    TBorderIcons borderIcons() const { return m_borderIcons; }
    TPosition position() const { return m_position; }
    TColor color() const { return m_color; }
    QString fontName() const { return m_fontName; }
    int fontHeight() const { return m_fontHeight; }
    int clientWidth() const { return m_clientSize.width(); }
    int clientHeight() const { return m_clientSize.height(); }
    int designedWidth() const { return m_outerSize.width(); }
    int designedHeight() const { return m_outerSize.height(); }

    // Shows the window modally and returns once the user has closed it. The other windows
    // take no input meanwhile.
    int ShowModal();
    // Closes the window; any window but the main one is only hidden and keeps its values.
    void Close();

    // Called by the application object once the form description has built the components.
    void Loaded();
    // The form whose description is being built, if any.
    static TForm *underConstruction();

    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applyWindowSettings();
    void applyFont();

    TFormBorderStyle m_borderStyle = bsSizeable;
    TBorderIcons m_borderIcons = {biSystemMenu, biMinimize, biMaximize};
    TPosition m_position = poDesigned;
    TColor m_color = clBtnFace;
    QString m_fontName;
    int m_fontHeight = 0;
    QSize m_clientSize{-1, -1};
    QSize m_outerSize{-1, -1};
    FormWindow *m_window = nullptr;
    QEventLoop *m_modalLoop = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TForm::TBorderIcons)
