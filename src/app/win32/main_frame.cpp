/*
 * The window's Win32 side. Create registers the class and makes the window, passing this object
 * through CreateWindowExW so that WindowProc can bind the handle to it at WM_NCCREATE. Every later
 * message reaches OnWindowMessage through the pointer kept in GWLP_USERDATA, and OnWindowMessage
 * hands the work to the core's handlers. OnCreate asks for the saved pages and starts the repaint
 * timer before the window is first shown, and OnSize keeps the kept picture matched to the client
 * area. Other threads reach the window only by posting through PostRepaintRequest, and
 * RunMessageLoop pumps messages until WM_DESTROY posts the quit.
 */
#include "main_frame.h"

#include <windowsx.h>

#include "app/win32/window_styles.h"

namespace {

constexpr wchar_t kWindowClass[] = L"Pavlune_win";
constexpr wchar_t kWindowTitle[] = L"Pavlune_win";
// A repaint asked for by another thread (a message changed the page list).
constexpr UINT WM_APP_REFRESH = WM_APP + 1;

bool RegisterWindowClass(HINSTANCE hInstance, WNDPROC proc)
{
    // No class style (no redraw on resize, no double clicks), the arrow, and no background
    // brush: every pixel of the client area comes from the paint handler.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursorW(nullptr, kArrowCursor);
    wc.hIcon = LoadIconW(hInstance, MAKEINTRESOURCEW(kIconResource));
    wc.lpszClassName = kWindowClass;
    // A class already registered, by an earlier window of this process, counts as success, so a
    // second Create does not fail here.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

CMainFrame::CMainFrame(int nPort) : CDisplayCore(nPort) {}

CMainFrame::~CMainFrame()
{
    StopServer();
    if (m_hWnd != nullptr) {
        // With the pointer gone, WindowProc hands the destruction's messages to DefWindowProcW, so
        // the WM_DESTROY case below, PostQuitMessage included, does not run for this teardown.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
}

bool CMainFrame::Create()
{
    const HINSTANCE hInstance = GetModuleHandleW(nullptr);
    if (!RegisterWindowClass(hInstance, &CMainFrame::WindowProc)) return false;
    // The restored form of a window that starts maximised: three quarters of the work
    // area of its monitor, centred, so that it maximises on that monitor.
    const RECT work = WorkArea();
    // A 1920x1040 work area at 0,0 gives a 1440x780 window placed at 240,130.
    const int nWidth = (work.right - work.left) * 3 / 4;
    const int nHeight = (work.bottom - work.top) * 3 / 4;
    CreateWindowExW(0, kWindowClass, kWindowTitle, kWindowedStyle,
                    work.left + (work.right - work.left - nWidth) / 2, work.top + (work.bottom - work.top - nHeight) / 2,
                    nWidth, nHeight, nullptr, nullptr, hInstance, this);
    // The return of CreateWindowExW is not kept: m_hWnd was set inside WM_NCCREATE, so it tells
    // whether the window was made.
    return m_hWnd != nullptr;
}

LRESULT CALLBACK CMainFrame::WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE is the first message that carries the creation parameter; anything sent before
    // it finds no pointer and goes to DefWindowProcW.
    if (nMsg == WM_NCCREATE) {
        auto* pFrame = static_cast<CMainFrame*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        pFrame->m_hWnd = hWnd;
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pFrame));
    }
    auto* pFrame = reinterpret_cast<CMainFrame*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (pFrame == nullptr) return DefWindowProcW(hWnd, nMsg, wParam, lParam);
    return pFrame->OnWindowMessage(nMsg, wParam, lParam);
}

LRESULT CMainFrame::OnWindowMessage(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg) {
    case WM_CREATE:
        return OnCreate();
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        // The background counts as erased, since the paint handler covers every pixel it is asked
        // for.
        return 1;
    case WM_TIMER:
        OnTimer();
        return 0;
    case WM_APP_REFRESH:
        OnRepaintRequest();
        return 0;
    case WM_SIZE:
        OnSize(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_RBUTTONDOWN:
        OnMouseActivity();
        OnRButtonDown();
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
        // A move or a left click only counts as activity; the default handling still follows.
        OnMouseActivity();
        break;
    case WM_SETCURSOR:
        // Only over the client area: the frame's borders keep their sizing cursors. Returning TRUE
        // keeps DefWindowProcW from setting the class's arrow again.
        if (LOWORD(lParam) == HTCLIENT && IsCursorHidden()) {
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    case WM_KEYDOWN:
        // When OnKeyDown does not take the key, it goes on to DefWindowProcW.
        if (OnKeyDown(wParam == VK_F11 ? FrameKey::F11 : wParam == VK_ESCAPE ? FrameKey::Escape : FrameKey::Other)) {
            return 0;
        }
        break;
    case WM_DPICHANGED:
        // The message's lParam points to the rectangle Windows suggests for the new DPI.
        OnDpiChanged(*reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_DISPLAYCHANGE:
        // A new resolution: full screen covers the monitor as it is now.
        if (m_bFullScreen) ShowFullScreen();
        break;
    case WM_DESTROY:
        // Cleared first: another thread's PostRepaintRequest then returns false instead of posting
        // to a handle that is going away. The null m_hWnd also makes the destructor skip
        // DestroyWindow, and the quit ends RunMessageLoop.
        m_hRepaintTarget.store(nullptr);
        m_hWnd = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_hWnd, nMsg, wParam, lParam);
}

int CMainFrame::OnCreate()
{
    const RECT monitor = MonitorRect();
    RestoreSavedPages(SIZE{monitor.right - monitor.left, monitor.bottom - monitor.top});
    m_hRepaintTarget.store(m_hWnd);
    // A nonzero id means the timer already runs, so it is never started twice.
    if (m_nRepaintTimer == 0) {
        m_nRepaintTimer = SetTimer(m_hWnd, IDT_REPAINT, kRepaintPeriodMs, nullptr);
    }
    return 0;
}

void CMainFrame::ShowMaximized()
{
    ShowWindow(m_hWnd, SW_SHOWMAXIMIZED);
    UpdateWindow(m_hWnd);
}

void CMainFrame::ShowWithClientSize(int nWidth, int nHeight)
{
    RECT rc{0, 0, nWidth, nHeight};
    // The rectangle grows by the frame at the window's own DPI, so the client area, not the
    // window, gets the size asked for; the window goes to the work area's top-left corner.
    AdjustWindowRectExForDpi(&rc, kWindowedStyle, FALSE, 0, GetDpiForWindow(m_hWnd));
    const RECT work = WorkArea();
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    SetWindowPos(m_hWnd, nullptr, work.left, work.top, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(m_hWnd);
}

void CMainFrame::OnSize(int nWidth, int nHeight)
{
    StoreClientSize(SIZE{nWidth, nHeight});
    // With no picture, an empty area counts as unchanged. Minimising sends 0x0: a 1920x1080
    // picture is dropped and none made; restoring to 1920x1080 then makes a new one.
    const bool bSameSize = m_pScreen ? m_pScreen->Width() == nWidth && m_pScreen->Height() == nHeight
                                     : nWidth <= 0 || nHeight <= 0;
    if (!bSameSize) {
        // The old picture goes first: two of a large screen's size need not be held at once.
        m_pScreen.reset();
        if (nWidth > 0 && nHeight > 0) m_pScreen = std::make_unique<DibSection>(nWidth, nHeight);
        InvalidateRect(m_hWnd, nullptr, FALSE);
    }
}

bool CMainFrame::PostRepaintRequest()
{
    const HWND hWnd = m_hRepaintTarget.load();
    // Callable from any thread. False once the window is gone or the post fails.
    return hWnd != nullptr && PostMessageW(hWnd, WM_APP_REFRESH, 0, 0);
}

void CMainFrame::ShownPicture(Image32& picture) const
{
    if (IsWindowVisible(m_hWnd) && m_pScreen) {
        m_pScreen->OpaqueCopyInto(picture);
    } else {
        // A hidden window or one without a picture shows nothing: the copy is an empty image.
        picture = Image32();
    }
}

int RunMessageLoop()
{
    MSG msg;
    // GetMessageW gives 0 on WM_QUIT and -1 on failure; both end the loop. After WM_QUIT,
    // msg.wParam holds PostQuitMessage's code, 0 here.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
