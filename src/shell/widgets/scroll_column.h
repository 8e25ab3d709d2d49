#pragma once

class QVBoxLayout;
class QWidget;

// Fills owner with a frameless scroll area and gives the column inside it
// (margins of 16); body receives the scrolled widget.
QVBoxLayout *makeScrollColumn(QWidget *owner, QWidget **body = nullptr);
