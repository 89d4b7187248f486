#pragma once

// A global that makes its one T on first use, whatever the order in which
// static initialisers run: it has no constructor, so its storage is
// zero-initialised before any code runs. The T is deleted at program exit.
template <class T>
class ImplicitSingleton
{
public:
    ~ImplicitSingleton()
    {
        delete m_instance;
        m_instance = nullptr;
    }

    T* operator->() { return Get(); }
    T& operator*() { return *Get(); }

    T* Get()
    {
        if (!m_instance)
            m_instance = new T;
        return m_instance;
    }

private:
    T* m_instance;
};
