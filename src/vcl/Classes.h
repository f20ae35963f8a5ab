#pragma once

#include <QObject>

#include <functional>
#include <utility>

// Every component is a QObject; handlers receive the component that fired as their Sender.
using TObject = QObject;

// A property that reads and writes through functions, so that classic assignments such as
// `Application->Title = "..."` keep their meaning.
template <typename T>
class TProperty
{
public:
    TProperty(std::function<T()> get, std::function<void(const T &)> set)
        : m_get(std::move(get))
        , m_set(std::move(set))
    {
    }
    TProperty(const TProperty &) = delete;

    TProperty &operator=(const T &value)
    {
        m_set(value);
        return *this;
    }
    operator T() const { return m_get(); }

private:
    std::function<T()> m_get;
    std::function<void(const T &)> m_set;
};
