#pragma once

// A global that makes its one T on first use, whatever the order in which
// static initialisers run: the constructor is constexpr, so a global holder is
// constant-initialised (empty) before any code runs. The T is deleted when the
// holder is destroyed at exit; a use after that makes a fresh T, which is
// never deleted.
//
// The test-and-make takes no lock: each holder must be first used on one
// thread before any worker thread that uses it is started.
template <class T>
class ImplicitSingleton
{
public:
    constexpr ImplicitSingleton() = default;
    ~ImplicitSingleton()
    {
        delete m_instance;
        m_instance = nullptr;
    }
    ImplicitSingleton(const ImplicitSingleton&) = delete;
    ImplicitSingleton& operator=(const ImplicitSingleton&) = delete;

    T* operator->() { return Get(); }
    T& operator*() { return *Get(); }

    T* Get()
    {
        if (!m_instance)
            m_instance = new T;
        return m_instance;
    }

private:
    T* m_instance = nullptr;
};
