#pragma once

class PageRegistry;

// Each section folder registers its pages here, in any order: the device
// layer's section lists decide where a page appears.
void registerSetupPages(PageRegistry &registry);
void registerParameterPages(PageRegistry &registry);
void registerGovernorPages(PageRegistry &registry);
void registerRescuePages(PageRegistry &registry);
void registerReceiverPages(PageRegistry &registry);
void registerFirmwarePages(PageRegistry &registry);
void registerBackupPages(PageRegistry &registry);
void registerPlaceholderPages(PageRegistry &registry);
