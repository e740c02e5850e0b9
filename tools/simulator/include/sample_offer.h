/* SPDX-License-Identifier: MIT */
/*
 * sample_offer.h - the offer of the simulator's sample catalog, which it serves until told
 * otherwise: the fixture's contract. Tests and sample hosts that expect the sample offer
 * take its values from here; C and C++ alike.
 */
#ifndef VORN_SAMPLE_OFFER_H
#define VORN_SAMPLE_OFFER_H

#define VORN_SAMPLE_OFFER_ID 1200u
#define VORN_SAMPLE_OFFER_TITLE L"Quillo Pro 12"
#define VORN_SAMPLE_PRICE L"$49.99"
#define VORN_SAMPLE_ORIGINAL_PRICE L"$79.99"
/* The offer's "edition" property. */
#define VORN_SAMPLE_EDITION L"Gold"

#endif /* VORN_SAMPLE_OFFER_H */
