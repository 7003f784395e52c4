// Precompiled once per library with ORV_PCH (see orv_precompile): the Qt Core, Gui and Widgets
// headers that most sources include. Only for build speed: every source still includes what it uses.
#pragma once

#include "core.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
