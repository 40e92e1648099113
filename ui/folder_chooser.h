// The folder chooser of the forms and panels, the desktop's directory
// dialog (directories only), and the file chooser, its file dialog for one
// existing file; each replaceable as a whole so that tests answer it instead
// of a native dialog blocking them. And showing a folder in the desktop's
// file manager. GUI thread only.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

// The chosen folder, or an empty text when the user cancelled.
using folder_chooser_fn =
    std::function<QString(QWidget* parent, const QString& caption, const QString& start)>;

QString choose_folder(QWidget* parent, const QString& caption, const QString& start);

// Replaces the chooser; an empty function restores the desktop's dialog.
void set_folder_chooser(folder_chooser_fn chooser);

// The chosen file, or an empty text when the user cancelled. `filter` is a
// name filter such as "*.dat".
using file_chooser_fn = std::function<QString(QWidget* parent, const QString& caption, const QString& start,
                                              const QString& filter)>;

QString choose_file(QWidget* parent, const QString& caption, const QString& start, const QString& filter);

// Replaces the file chooser; an empty function restores the desktop's dialog.
void set_file_chooser(file_chooser_fn chooser);

// Opens `folder` in the desktop's file manager; where none could open it,
// says so in a box over `parent` that shows the folder's path.
void show_folder(QWidget* parent, const std::wstring& folder);
